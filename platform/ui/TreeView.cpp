/*
 * Implements a tree of nodes, each owning its children through unique_ptr vectors under a hidden
 * root held by TTreeNodes, and a view that tracks one selected node and moves it with the arrow
 * keys. Nodes reach the view through owner_->Owner(), and changes to text, expansion or structure
 * invalidate it. Expanding, collapsing and selecting first run the matching Expanding, Collapsing
 * or Changing handler, which can refuse by clearing its bool; the after-event runs only when the
 * change is made. Before removing a node, TTreeNodes calls NodeRemoving, which clears the
 * selection if it lies in the removed subtree.
 */
#include "platform/ui/TreeView.h"

#include <algorithm>

#include "platform/ui/Keyboard.h"

ZTRQ_PUBLISHED(TTreeNode) {}

ZTRQ_PUBLISHED(TTreeView) {
    // These defaults match the field initializers in the header (readOnly_ false, showLines_
    // true).
    c.Property("ReadOnly", &TTreeView::ReadOnly, &TTreeView::SetReadOnly).Default(false);
    c.Property("ShowLines", &TTreeView::ShowLines, &TTreeView::SetShowLines).Default(true);
    c.Event("OnChange", &TTreeView::OnChange);
    c.Event("OnChanging", &TTreeView::OnChanging);
    c.Event("OnCollapsed", &TTreeView::OnCollapsed);
    c.Event("OnCollapsing", &TTreeView::OnCollapsing);
    c.Event("OnExpanded", &TTreeView::OnExpanded);
    c.Event("OnExpanding", &TTreeView::OnExpanding);
}

// --- TTreeNode -----------------------------------------------------------------------------------------

TTreeNode::TTreeNode(TTreeNodes* owner, TTreeNode* parent) : owner_(owner), parent_(parent) {}

TTreeNode::~TTreeNode() = default;

TTreeView* TTreeNode::TreeView() const {
    return owner_ ? owner_->Owner() : nullptr;
}

void TTreeNode::SetText(const AnsiString& text) {
    text_ = text;
    if (TreeView()) TreeView()->Invalidate();
}

TTreeNode* TTreeNode::Item(int index) const {
    if (index < 0 || index >= Count()) {
        throw EListError("List index out of bounds (" + std::to_string(index) + ")");
    }
    return children_[static_cast<std::size_t>(index)].get();
}

int TTreeNode::Index() const {
    // Only the hidden root has no parent; a top node's parent is the root, so it gets its position
    // there by a linear scan.
    if (!parent_) return -1;
    for (int i = 0; i < parent_->Count(); ++i) {
        if (parent_->children_[static_cast<std::size_t>(i)].get() == this) return i;
    }
    return -1;
}

int TTreeNode::Level() const {
    // Starts at -1 because the chain always ends at the hidden root: a top node has one ancestor
    // (the root), giving 0, and its child has two, giving 1.
    int level = -1;
    for (const TTreeNode* p = parent_; p; p = p->parent_)
        ++level;
    return level;
}

TTreeNode* TTreeNode::GetNext() const {
    if (HasChildren()) return Item(0);
    // A leaf climbs until some ancestor has a next sibling; the loop stops at the hidden root, so
    // the last node in depth-first order gives nullptr.
    for (const TTreeNode* n = this; n->parent_; n = n->parent_) {
        int i = n->Index();
        if (i + 1 < n->parent_->Count()) return n->parent_->Item(i + 1);
    }
    return nullptr;
}

bool TTreeNode::IsVisible() const {
    // Stops before the hidden root, whose expanded_ stays false and would otherwise hide every
    // node.
    for (const TTreeNode* p = parent_; p && p->parent_; p = p->parent_) {
        if (!p->expanded_) return false;
    }
    return true;
}

TTreeNode* TTreeNode::GetNextVisible() const {
    // Descends only into expanded children. The climb matches GetNext: from a visible node, an
    // ancestor's next sibling shares visible ancestors and is visible too.
    if (expanded_ && HasChildren()) return Item(0);
    for (const TTreeNode* n = this; n->parent_; n = n->parent_) {
        int i = n->Index();
        if (i + 1 < n->parent_->Count()) return n->parent_->Item(i + 1);
    }
    return nullptr;
}

TTreeNode* TTreeNode::GetPrevVisible() const {
    if (!parent_) return nullptr;
    int i = Index();
    // A first child steps back to its parent, except a top node, whose parent is the hidden root,
    // so it gives nullptr.
    if (i == 0) return parent_->parent_ ? parent_ : nullptr;
    TTreeNode* n = parent_->Item(i - 1);
    // Goes to the deepest last visible descendant of the previous sibling: if A is expanded and
    // its last child B is collapsed, the result is B.
    while (n->expanded_ && n->HasChildren())
        n = n->Item(n->Count() - 1);
    return n;
}

void TTreeNode::SetExpanded(bool value) {
    // An unchanged value runs no handlers.
    if (value == expanded_) return;
    TTreeView* view = TreeView();
    bool allow = true;
    if (view) {
        if (value && view->OnExpanding) view->OnExpanding(view, this, allow);
        if (!value && view->OnCollapsing) view->OnCollapsing(view, this, allow);
    }
    // After a refusal, neither the flag nor the selection changes, and no after-event runs.
    if (!allow) return;
    expanded_ = value;
    if (view) {
        // Collapsing over the selected node selects this one.
        if (!value && view->selected_ && view->selected_ != this) {
            for (TTreeNode* p = view->selected_->parent_; p; p = p->parent_) {
                if (p == this) {
                    // This goes through TTreeView::SetSelected, so OnChanging can refuse it and
                    // OnChange runs.
                    view->SetSelected(this);
                    break;
                }
            }
        }
        if (value && view->OnExpanded) view->OnExpanded(view, this);
        if (!value && view->OnCollapsed) view->OnCollapsed(view, this);
        view->Invalidate();
    }
}

void TTreeNode::Expand(bool recurse) {
    SetExpanded(true);
    // Parents expand before children. The recursion continues whether or not this node's own
    // expansion was refused.
    if (recurse) {
        for (auto& child : children_)
            child->Expand(true);
    }
}

void TTreeNode::Collapse(bool recurse) {
    // Children collapse before their parent, from the bottom up.
    if (recurse) {
        for (auto& child : children_)
            child->Collapse(true);
    }
    SetExpanded(false);
}

bool TTreeNode::Selected() const {
    return TreeView() && TreeView()->Selected() == this;
}

void TTreeNode::SetSelected(bool value) {
    TTreeView* view = TreeView();
    if (!view) return;
    if (value) {
        view->SetSelected(this);
    } else if (view->Selected() == this) {
        view->SetSelected(nullptr);
    }
}

void TTreeNode::Delete() {
    if (owner_) owner_->Delete(this);
}

// --- TTreeNodes ----------------------------------------------------------------------------------------

int TTreeNodes::Count() const {
    // Walks the whole tree on each call, so the cost grows with the node count; Item walks up to
    // the index the same way.
    int n = 0;
    for (TTreeNode* node = GetFirstNode(); node; node = node->GetNext())
        ++n;
    return n;
}

TTreeNode* TTreeNodes::Item(int index) const {
    int n = 0;
    for (TTreeNode* node = GetFirstNode(); node; node = node->GetNext()) {
        if (n++ == index) return node;
    }
    // Reached for an index past the end and for any negative index, which never matches n.
    throw EListError("List index out of bounds (" + std::to_string(index) + ")");
}

TTreeNode* TTreeNodes::InsertAt(TTreeNode* parent, int index, const AnsiString& text) {
    // A nullptr parent means a top node, stored as a child of root_.
    TTreeNode* p = parent ? parent : &root_;
    auto node = std::make_unique<TTreeNode>(this, p);
    node->text_ = text;
    // An out-of-range index is clamped: 10 with 3 children inserts at 3, and -1 inserts at 0.
    index = std::clamp(index, 0, p->Count());
    p->children_.insert(p->children_.begin() + index, std::move(node));
    if (owner_) owner_->Invalidate();
    // The node is owned by the parent's vector; the caller gets a raw pointer.
    return p->children_[static_cast<std::size_t>(index)].get();
}

TTreeNode* TTreeNodes::Add(TTreeNode* sibling, const AnsiString& text) {
    TTreeNode* parent = sibling ? sibling->parent_ : nullptr;
    TTreeNode* p = parent ? parent : &root_;
    // The root is mapped back to nullptr, and InsertAt maps nullptr to the root again.
    return InsertAt(p == &root_ ? nullptr : p, p->Count(), text);
}

TTreeNode* TTreeNodes::AddFirst(TTreeNode* sibling, const AnsiString& text) {
    TTreeNode* parent = sibling ? sibling->parent_ : nullptr;
    // A sibling that is a top node has the root as parent; both that and a nullptr sibling give a
    // top node.
    return InsertAt(parent == &root_ ? nullptr : parent, 0, text);
}

TTreeNode* TTreeNodes::AddChild(TTreeNode* parent, const AnsiString& text) {
    return InsertAt(parent, parent ? parent->Count() : root_.Count(), text);
}

TTreeNode* TTreeNodes::AddChildFirst(TTreeNode* parent, const AnsiString& text) {
    return InsertAt(parent, 0, text);
}

TTreeNode* TTreeNodes::Insert(TTreeNode* sibling, const AnsiString& text) {
    if (!sibling) return Add(nullptr, text);
    TTreeNode* parent = sibling->parent_;
    // Inserting at the sibling's index places the new node before it and moves the sibling to
    // index+1.
    return InsertAt(parent == &root_ ? nullptr : parent, sibling->Index(), text);
}

void TTreeNodes::Delete(TTreeNode* node) {
    // The hidden root and nullptr are ignored.
    if (!node || !node->parent_) return;
    // This runs before the erase, which frees the node and its whole subtree, so the selection
    // check still sees valid parent links.
    if (owner_) owner_->NodeRemoving(node);
    auto& siblings = node->parent_->children_;
    siblings.erase(siblings.begin() + node->Index());
    if (owner_) owner_->Invalidate();
}

void TTreeNodes::Clear() {
    // Removes from the last top node so no siblings shift; each Delete also invalidates.
    while (root_.Count() > 0)
        Delete(root_.Item(root_.Count() - 1));
}

// --- TTreeView -----------------------------------------------------------------------------------------

TTreeView::TTreeView(TComponent* owner) : TWinControl(owner), items_(std::make_unique<TTreeNodes>(this)) {
    SetBounds(0, 0, 121, 97);
    SetTabStop(true);
    SetParentColor(false);
    SetColor(clWindow);
}

TTreeView::~TTreeView() {
    // selected_ is nulled before the node tree it points into is freed.
    selected_ = nullptr;
    items_.reset();
}

void TTreeView::NodeRemoving(TTreeNode* node) {
    // Clears the selection when node is the selected node or one of its ancestors; no OnChanging
    // or OnChange runs for this.
    for (TTreeNode* p = selected_; p; p = p->parent_) {
        if (p == node) {
            selected_ = nullptr;
            break;
        }
    }
}

bool TTreeView::SetSelected(TTreeNode* node) {
    // Reselecting the current node succeeds without running events.
    if (node == selected_) return true;
    bool allow = true;
    if (OnChanging) OnChanging(this, node, allow);
    if (!allow) return false;
    selected_ = node;
    // The selected node is made visible.
    if (node) {
        // Sets expanded_ directly, so no Expanding or Expanded handler runs or can refuse; the
        // loop skips the hidden root.
        for (TTreeNode* p = node->Parent(); p && p->Parent(); p = p->Parent())
            p->expanded_ = true;
    }
    Invalidate();
    // The new node is passed even when it is nullptr.
    if (OnChange) OnChange(this, node);
    return true;
}

void TTreeView::FullExpand() {
    // GetFirstNode()->Parent() is the hidden root. The first node is read again on each pass, so
    // the loop stops when the tree is empty.
    for (int i = 0; items_->GetFirstNode() && i < items_->GetFirstNode()->Parent()->Count(); ++i) {
        items_->GetFirstNode()->Parent()->Item(i)->Expand(true);
    }
}

void TTreeView::FullCollapse() {
    for (int i = 0; items_->GetFirstNode() && i < items_->GetFirstNode()->Parent()->Count(); ++i) {
        items_->GetFirstNode()->Parent()->Item(i)->Collapse(true);
    }
}

void TTreeView::KeyDown(Word& key, TShiftState shift) {
    inherited::KeyDown(key, shift);
    if (!selected_) {
        // With nothing selected, only Down and Home are handled: they select the first node if
        // there is one.
        if ((key == VK_DOWN || key == VK_HOME) && items_->GetFirstNode()) {
            SetSelected(items_->GetFirstNode());
            key = 0;
        }
        return;
    }
    TTreeNode* target = nullptr;
    switch (key) {
        case VK_DOWN:
            target = selected_->GetNextVisible();
            break;
        case VK_UP:
            target = selected_->GetPrevVisible();
            break;
        case VK_RIGHT:
            // Right on a leaf changes nothing but still consumes the key.
            if (!selected_->HasChildren()) break;
            if (!selected_->Expanded()) {
                selected_->Expand(false);
            } else {
                target = selected_->Item(0);
            }
            break;
        case VK_LEFT:
            if (selected_->Expanded() && selected_->HasChildren()) {
                selected_->Collapse(false);
            } else if (selected_->Parent() && selected_->Parent()->Parent()) {
                target = selected_->Parent();
            }
            break;
        default:
            // Other keys leave key unchanged so other handlers can use it.
            return;
    }
    if (target) SetSelected(target);
    // Arrow keys are consumed even without a target, for example Down on the last visible node.
    key = 0;
}
