// The data grid's link to its data source: private to the grid's own sources.
#pragma once

#include "platform/ui/DBGrids.h"

// Passes each data-link notification to the grid. Activation rebuilds the layout, and any dataset
// change or scroll recomputes the rows. A changed record repaints the grid and refreshes an open
// editor showing that field.
class TDBGrid::TGridDataLink : public TDataLink {
  public:
    explicit TGridDataLink(TDBGrid* grid) : grid_(grid) {}

  protected:
    void ActiveChanged() override { grid_->LinkActive(); }
    void LayoutChanged() override { grid_->LayoutChanged(); }
    void DataSetChanged() override { grid_->DataChanged(); }
    void DataSetScrolled(int) override { grid_->DataChanged(); }
    void RecordChanged(TField* field) override {
        grid_->Invalidate();
        grid_->FieldChanged(field);
    }
    void EditingChanged() override { grid_->Invalidate(); }
    void UpdateData() override {
        // Before the record takes its fields' data, an open in-place editor is closed.
        if (grid_->EditorMode()) grid_->SetEditorMode(false);
    }

  private:
    TDBGrid* grid_;
};
