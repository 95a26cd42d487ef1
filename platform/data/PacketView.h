// A data packet read from its bytes (the format is in PacketStream.h) without decoding its rows: the
// structure and the parameters are decoded, every row is checked (everything LoadPacket checks, with the
// same messages: the bytes and CheckPacket's rules, once) and indexed, and a row's values are decoded
// only when asked for, straight from the bytes into what the caller keeps (a resolver's buffers, a
// dataset's records). The index takes a few words a row, where decoded rows take a Variant a value.
//
// The bytes must outlive the view. A view is not copied (its row sets point into its structure).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/base/VariantStream.h"
#include "platform/data/DataPacket.h"

class TPacketView {
    struct TRow {
        std::size_t at = 0;        // where its first value starts
        std::uint32_t nested = 0;  // its first entry in nested_ (a row of a set with dataset fields)
        TUpdateStatus status = usUnmodified;
    };
    struct TSet {
        std::size_t first = 0;  // its first row in rows_
        std::size_t count = 0;
        std::size_t end = 0;  // where the bytes after its last row start
    };

  public:
    // Raises EDataPacketError "Invalid data packet: ..." for everything LoadPacket refuses.
    explicit TPacketView(std::string_view bytes);
    TPacketView(const TPacketView&) = delete;
    TPacketView& operator=(const TPacketView&) = delete;

    TPacketKind Kind() const noexcept { return kind_; }
    const TPacketFieldDefs& Fields() const noexcept { return fields_; }
    const TPacketParams& Params() const noexcept { return params_; }

    // The rows of one row set, in packet order.
    class TRowSet {
      public:
        std::size_t size() const noexcept { return set_->count; }
        bool empty() const noexcept { return set_->count == 0; }
        const TPacketFieldDefs& Fields() const noexcept { return *fields_; }
        TUpdateStatus Status(std::size_t i) const noexcept { return Row(i).status; }
        // The rows nested in row i for the k-th dataset field of Fields().
        TRowSet Nested(std::size_t i, std::size_t k) const;
        bool HasNestedRows(std::size_t i) const noexcept;
        // Reads row i's values into values, one per field (Empty for the dataset fields): values keeps its
        // storage from row to row.
        void ReadValues(std::size_t i, std::vector<Variant>& values) const;
        // Hands each value of row i that is not a dataset field's to visit, as visit(field, ...) with what
        // VisitVariant hands on (VariantStream.h), in field order.
        template <class Visit>
        void VisitValues(std::size_t i, Visit&& visit) const {
            // The values were checked when the view was made.
            const std::string_view bytes = view_->bytes_;
            std::size_t at = Row(i).at;
            const std::size_t count = fields_->size();
            const auto one = [&](std::size_t f) {
                at = VisitCheckedVariant(bytes, at, [&visit, f](auto&&... value) {
                    return visit(f, std::forward<decltype(value)>(value)...);
                });
            };
            if (details_ == 0) {
                // The values one after another, the fields not looked at.
                for (std::size_t f = 0; f < count; ++f)
                    one(f);
                return;
            }
            std::size_t k = 0;
            for (std::size_t f = 0; f < count; ++f) {
                if ((*fields_)[f].dataType == ftDataSet)
                    at = view_->sets_[NestedSet(i, k++)].end;
                else
                    one(f);
            }
        }
        // As the rules of a packet read rows (PacketRules.h).
        std::size_t ValueCount(std::size_t) const noexcept { return fields_->size(); }
        std::size_t DetailCount(std::size_t) const noexcept { return details_; }

      private:
        friend class TPacketView;
        TRowSet(const TPacketView& view, std::size_t set, const TPacketFieldDefs& fields);
        const TRow& Row(std::size_t i) const noexcept { return view_->rows_[set_->first + i]; }
        std::size_t NestedSet(std::size_t i, std::size_t k) const noexcept {
            return view_->nested_[Row(i).nested + k];
        }

        const TPacketView* view_;
        const TSet* set_;
        const TPacketFieldDefs* fields_;
        std::size_t details_;  // the dataset fields among fields_
    };

    // The head rows.
    TRowSet Rows() const noexcept { return TRowSet(*this, head_, fields_); }

    // The packet with its rows decoded; the view is left without its structure and parameters.
    TDataPacket ToPacket() &&;

  private:
    class TScanner;

    std::string_view bytes_;
    TPacketKind kind_ = pkData;
    TPacketFieldDefs fields_;
    TPacketParams params_;
    // Every row of every row set; the rows of one set lie together, in order.
    std::vector<TRow> rows_;
    std::vector<TSet> sets_;
    // Per row with nested rows, the set of each dataset field, in field order.
    std::vector<std::size_t> nested_;
    std::size_t head_ = 0;  // the head rows' set
};
