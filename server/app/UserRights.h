// What the signed-in user may do with the program's documents, as the server enforces it on every save
// and every read, whatever the client shows:
//   function rights   add, edit, delete, confirm, unconfirm and void, from the user's (else the group's)
//                     right letters for the program (SessionList.h: letters 2 to 6; void is letter 10,
//                     which the host hands the form as its void right); a super user has every right.
//                     Confirming and unconfirming are the transaction manager's, which checks those
//                     rights (TransactionManager.h); what a save may do to the confirmation columns at
//                     all is ConfirmColumns.h's rule, and voiding or unvoiding there takes the void right
//                     (a change of the confirm codes alone is no edit); a document that is no longer
//                     open keeps what ConfirmedDocuments.h says, whatever the rights
//   column rights     the columns of SYS_RIGHT_COLUMN: prices and amounts are seen and changed only with
//                     the price (letter 7) and amount (letter 8) rights, "Y" or "R"
//   base-data limits  a row whose base-data columns (SYS_BASE_LIMIT_FIELD) hold a code the user may not
//                     use is neither read nor written (BaseDataRights.h), nor confirmed
//
// CheckChange judges one change of a save (DocumentResolver.h); RowFilter and HiddenColumns shape what
// a read of documents returns (MainProvider.h), and HiddenColumns what the reading connection of
// clients' queries returns (ServerSession.h). The rows a client's free query may read are the database
// role's business, not the user's: the base-data limits narrow the documents the server reads and
// confirms, and every save.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/data/DeltaResolver.h"
#include "server/app/BaseDataRights.h"
#include "server/app/CatalogueRefusals.h"
#include "server/app/ConfirmColumns.h"
#include "server/app/ConfirmedDocuments.h"
#include "server/app/DocumentLayout.h"
#include "server/app/ServerSession.h"

class TUserRights {
  public:
    // The rights of the session's signed-in user for its program.
    explicit TUserRights(TServerSession& session);
    // The same user's rights for another program (the program whose documents the transaction manager
    // confirms).
    TUserRights(TServerSession& session, const AnsiString& program);
    // The rights of the session's user for its program, and the layout of the program's documents, for a
    // save, in its transaction: read in one round trip, and kept by the session for its next saves while
    // nothing they are read from changes (the version of the rights, which every change of their tables
    // counts on, is read each time): a right or a setting changed takes effect on the next save.
    TUserRights(TServerSession& session, TDocumentLayout& layout);

    bool CanAdd() const { return Has(kAdd); }
    bool CanEdit() const { return Has(kEdit); }
    bool CanDelete() const { return Has(kDelete); }
    bool CanConfirm() const { return Has(kConfirm); }
    bool CanUnconfirm() const { return Has(kUnconfirm); }
    bool CanVoid() const { return Has(kVoid); }
    bool SeesPrices() const { return Sees(kPrices); }
    bool SeesAmounts() const { return Sees(kAmounts); }
    // True when some base data is out of the user's reach (RowFilter may then refuse rows).
    bool LimitsBaseData() const { return !data_->limits.empty(); }

    // The columns of table (upper case) the user may not see: its price or amount columns without the
    // right. Empty for a table without such columns.
    std::set<std::string> HiddenColumns(const std::string& table) const;
    // The same for every table.
    std::map<std::string, std::set<std::string>> HiddenColumns() const;

    // Tells the rows of table (with the given result columns) that the user's base-data limits permit;
    // nullptr when nothing limits them.
    using TRowFilter = std::function<bool(const std::vector<Variant>& row)>;
    TRowFilter RowFilter(const std::string& table, const std::vector<DbColumn>& columns) const;

    // What CheckChange judges of the columns of a table of the program's document among a change's fields
    // (stored: per field, the column it writes, "" for none), worked out once for the rows of one table
    // and field list: the fields that hold a price or an amount, with the kind ("PRICE", "AMOUNT"), and
    // the confirmation columns' fields.
    struct TTableChecks {
        std::vector<std::pair<std::size_t, std::string>> priced;
        TConfirmFields confirm;
    };
    TTableChecks ChecksOf(const TDocumentTable& table, const std::vector<std::string>& stored) const;

    // Raises ERightsRefused unless the user may make change, EConfirmationRefused for a change of the
    // confirmation columns that no save may make (ConfirmColumns.h), and EDocumentFrozen for a change of
    // a document that is no longer open (ConfirmedDocuments.h): a change of the document's head
    // (table) when change.master is null, else of one of its lines (table) under the head change.master
    // (head). stored: per field of the change, the column it writes ("" for a field not stored); checks:
    // ChecksOf table and stored. Reads the confirm codes stored now through the session's connection (in
    // the save's transaction).
    void CheckChange(const TDeltaChange& change, const TDocumentTable& table, const TDocumentTable& head,
                     const std::vector<std::string>& stored, const TTableChecks& checks) const;

    // What the rights are made of: the user's right letters for the program, his base-data limits, the
    // columns under rights and the base-data columns of each table.
    struct TData {
        AnsiString user;
        AnsiString program;
        AnsiString letters;
        TBaseLimits limits;
        // table -> column -> right kind
        std::map<std::string, std::unordered_map<std::string, std::string>> columns;
        // table -> its base-data columns and their kinds
        std::map<std::string, std::vector<std::pair<std::string, std::string>>> limitedColumns;
    };

  private:
    TUserRights(TServerSession& session, const AnsiString& program, TDocumentLayout* layout);
    // Reads them (and the layout, when asked for) in one round trip.
    static std::shared_ptr<const TData> Read(TServerSession& session, const AnsiString& program,
                                             TDocumentLayout* layout);

    // Positions (0-based) of the right letters.
    static constexpr std::size_t kAdd = 1, kEdit = 2, kDelete = 3, kConfirm = 4, kUnconfirm = 5, kPrices = 6,
                                 kAmounts = 7, kVoid = 9;
    bool Has(std::size_t right) const {
        return right < data_->letters.size() && data_->letters[right] == 'Y';
    }
    bool Sees(std::size_t right) const {
        return right < data_->letters.size() &&
               (data_->letters[right] == 'Y' || data_->letters[right] == 'R');
    }
    // Raises ERightsRefused with the code, the user and args.
    [[noreturn]] void Refuse(const char* code, std::vector<AnsiString> args) const;
    void CheckFunction(const TDeltaChange& change, const TDocumentTable& table,
                       const std::vector<std::string>& stored) const;
    void CheckConfirmation(const TDeltaChange& change, const TDocumentTable& table,
                           const TConfirmFields& fields) const;
    void CheckColumns(const TDeltaChange& change, const std::string& table,
                      const std::vector<std::string>& stored, const TTableChecks& checks) const;
    void CheckLimits(const std::string& table, const TPacketFieldDefs& fields,
                     const std::vector<Variant>& values) const;

    DbConnection& db_;
    // What a save may still change of documents that are no longer open (reads each head's code once).
    mutable TConfirmedDocuments confirmed_;
    std::shared_ptr<const TData> data_;
};

// The rights and the layout a session's last save was judged by, and the version of the rights they were
// read at.
struct TSessionRights {
    Int64 version = 0;
    std::shared_ptr<const TUserRights::TData> data;
    TDocumentLayout layout;
};
