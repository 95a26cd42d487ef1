// The base data module's test fixture: the root data module's fixture (temporary client installation,
// scripted dialogs, fixed clock, recording host) with a TdmBase owned by a form stand-in that answers the
// data module's questions (mode, owner rights, required fields) and records them.
#pragma once

#include <functional>
#include <vector>

#include "framework/BaseCD.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/DataSet.h"
#include "runtime/Brokers.h"
#include "tests/framework/RadicalCDTestSupport.h"

namespace basetest {

class TBaseTestOwner : public brokertest::TTestOwner, public IBaseModuleOwner {
  public:
    int FormMode() const override { return mode; }
    void ApplyOwnerRights(TDataSet* dataSet) override {
        trace.push_back("rights:" + (dataSet ? dataSet->Name() : AnsiString()));
        if (rightsFail) throw Exception("rights failed");
    }
    bool CheckRequiredFields(TDataSet* dataSet) override {
        trace.push_back("required:" + (dataSet ? dataSet->Name() : AnsiString()));
        return requiredOk;
    }

    int mode = 0;
    bool rightsFail = false;
    bool requiredOk = true;
    std::vector<AnsiString> trace;
};

class BaseFixture : public radicaltest::RadicalFixture {
  protected:
    void SetUp() override {
        RadicalFixture::SetUp();
        base = static_cast<TdmBase*>(TdmBase::StaticClass()->CreateComponent(&baseOwner));
        base->SetBroker(broker);
    }

    // A client dataset of the data module (so that field lists find it by name), created with the
    // fields and the rows given.
    TClientDataSet* LocalDataSet(const char* name,
                                 const std::vector<std::pair<const char*, TFieldType>>& fields,
                                 const std::vector<std::vector<Variant>>& rows) {
        auto* cds = new TClientDataSet(base);
        cds->SetName(name);
        for (const auto& [fieldName, type] : fields)
            cds->FieldDefs()->Add(fieldName, type, type == ftString ? 20 : 0);
        cds->CreateDataSet();
        for (const auto& row : rows)
            cds->AppendRecord(row);
        cds->First();
        return cds;
    }

    TBaseTestOwner baseOwner;
    TdmBase* base = nullptr;
};

}  // namespace basetest
