// TTreeView: a tree of nodes with text, data and images; expanding and collapsing (which OnExpanding and
// OnCollapsing may refuse), the selected node (which OnChanging may refuse; OnChange after), and the
// keys Up and Down (previous and next visible node), Right (expand, then first child) and Left (collapse,
// then parent).
#pragma once

#include <memory>
#include <vector>

#include "platform/ui/StdCtrls.h"

class TTreeView;
class TTreeNodes;

class TTreeNode : public TPersistent {
    ZTRQ_CLASS(TTreeNode, TPersistent)
  public:
    TTreeNode(TTreeNodes* owner, TTreeNode* parent);
    ~TTreeNode() override;

    const AnsiString& Text() const noexcept { return text_; }
    void SetText(const AnsiString& text);
    void* Data() const noexcept { return data_; }
    void SetData(void* data) { data_ = data; }
    int ImageIndex() const noexcept { return imageIndex_; }
    void SetImageIndex(int value) { imageIndex_ = value; }
    int SelectedIndex() const noexcept { return selectedIndex_; }
    void SetSelectedIndex(int value) { selectedIndex_ = value; }

    TTreeNode* Parent() const noexcept { return parent_; }
    int Count() const noexcept { return static_cast<int>(children_.size()); }
    // Raises EListError outside 0..Count-1.
    TTreeNode* Item(int index) const;
    bool HasChildren() const noexcept { return !children_.empty(); }
    // The position among its siblings.
    int Index() const;
    // 0 for a top node.
    int Level() const;
    // The node after this one in depth-first order (nullptr at the end); the next visible one.
    TTreeNode* GetNext() const;
    TTreeNode* GetNextVisible() const;
    TTreeNode* GetPrevVisible() const;
    // Visible: every ancestor expanded.
    bool IsVisible() const;

    bool Expanded() const noexcept { return expanded_; }
    void SetExpanded(bool value);
    void Expand(bool recurse);
    void Collapse(bool recurse);
    bool Selected() const;
    void SetSelected(bool value);
    // Frees the node and its children.
    void Delete();
    TTreeView* TreeView() const;

  private:
    friend class TTreeNodes;
    friend class TTreeView;
    TTreeNodes* owner_;
    TTreeNode* parent_;
    AnsiString text_;
    void* data_ = nullptr;
    int imageIndex_ = -1;
    int selectedIndex_ = -1;
    bool expanded_ = false;
    std::vector<std::unique_ptr<TTreeNode>> children_;
};

class TTreeNodes {
  public:
    explicit TTreeNodes(TTreeView* owner) : owner_(owner), root_(this, nullptr) {}
    TTreeNodes(const TTreeNodes&) = delete;
    TTreeNodes& operator=(const TTreeNodes&) = delete;

    // Every node, in depth-first order.
    int Count() const;
    TTreeNode* Item(int index) const;
    TTreeNode* GetFirstNode() const { return root_.Count() ? root_.Item(0) : nullptr; }
    // A node after the last sibling of `sibling` (a top node for nullptr).
    TTreeNode* Add(TTreeNode* sibling, const AnsiString& text);
    TTreeNode* AddFirst(TTreeNode* sibling, const AnsiString& text);
    // A last (first) child of parent (a top node for nullptr).
    TTreeNode* AddChild(TTreeNode* parent, const AnsiString& text);
    TTreeNode* AddChildFirst(TTreeNode* parent, const AnsiString& text);
    // A node before `sibling`.
    TTreeNode* Insert(TTreeNode* sibling, const AnsiString& text);
    void Delete(TTreeNode* node);
    void Clear();
    TTreeView* Owner() const noexcept { return owner_; }
    void BeginUpdate() {}
    void EndUpdate() {}

  private:
    friend class TTreeNode;
    TTreeNode* InsertAt(TTreeNode* parent, int index, const AnsiString& text);
    TTreeView* owner_;
    TTreeNode root_;
};

ZTRQ_EVENT(TTVChangingEvent, void(TObject* Sender, TTreeNode* Node, bool& AllowChange));
ZTRQ_EVENT(TTVChangedEvent, void(TObject* Sender, TTreeNode* Node));
ZTRQ_EVENT(TTVExpandingEvent, void(TObject* Sender, TTreeNode* Node, bool& AllowExpansion));
ZTRQ_EVENT(TTVCollapsingEvent, void(TObject* Sender, TTreeNode* Node, bool& AllowCollapse));
ZTRQ_EVENT(TTVExpandedEvent, void(TObject* Sender, TTreeNode* Node));

class TTreeView : public TWinControl {
    ZTRQ_CLASS(TTreeView, TWinControl)
  public:
    explicit TTreeView(TComponent* owner);
    ~TTreeView() override;

    TTreeNodes* Items() const noexcept { return items_.get(); }
    TTreeNode* Selected() const noexcept { return selected_; }
    // False when OnChanging refused.
    bool SetSelected(TTreeNode* node);
    bool ReadOnly() const noexcept { return readOnly_; }
    void SetReadOnly(bool value) { readOnly_ = value; }
    bool ShowLines() const noexcept { return showLines_; }
    void SetShowLines(bool value) { showLines_ = value; }
    void FullExpand();
    void FullCollapse();

    int DialogCode() const override { return DLGC_WANTARROWS; }
    void KeyDown(Word& key, TShiftState shift) override;

    TTVChangingEvent OnChanging;
    TTVChangedEvent OnChange;
    TTVExpandingEvent OnExpanding;
    TTVCollapsingEvent OnCollapsing;
    TTVExpandedEvent OnExpanded;
    TTVExpandedEvent OnCollapsed;

  private:
    friend class TTreeNode;
    friend class TTreeNodes;
    void NodeRemoving(TTreeNode* node);
    std::unique_ptr<TTreeNodes> items_;
    TTreeNode* selected_ = nullptr;
    bool readOnly_ = false;
    bool showLines_ = true;
};
