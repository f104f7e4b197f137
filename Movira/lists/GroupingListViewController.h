#pragma once

#include <memory>
#include <string>

#include "frameworks/MoviraUI/GroupingListElement.h"
#include "kit/foundation/DisposeBag.h"
#include "kit/rx/BehaviorRelay.h"
#include "kit/rx/Observable.h"
#include "kit/ui/ViewController.h"

class CombinedGroupingListViewModel;
class GroupingListOutlineDataSource;
class PotentiallyMutableDatabase;
class ReapplyRulesBehavior;

namespace kit {
class OutlineView;
}

// The sidebar's outline of projects or of filters, over a CombinedGroupingListViewModel whose
// elements are the outline's items. The main window's content controller owns the project
// list; links and scripts select in it and read its selection.
class GroupingListViewController : public kit::ViewController {
public:
    using Elements = GroupingListElement::Elements;

    enum class ContentType { projects, filters };

    static std::shared_ptr<GroupingListViewController> make();
    GroupingListViewController();
    ~GroupingListViewController() override;

    // Run once when the list is set up: keeps its inputs and shows `model` in the outline, which
    // reloads whenever the model's rows change.
    void bindGroupingList(std::shared_ptr<PotentiallyMutableDatabase> db, std::shared_ptr<CombinedGroupingListViewModel> model,
        kit::rx::Observable<bool> hasFinishedLoadingActivities, ContentType contentType,
        std::shared_ptr<ReapplyRulesBehavior> reapplyRulesBehavior, std::string identifierName, bool inPopover);

    // True while the list is shown.
    kit::rx::BehaviorRelay<bool> const& visible() const { return m_visible; }
    void viewDidAppear() override;
    void viewDidDisappear() override;

    // The leading inset of the rows' images.
    double imageViewLeading() const { return m_imageViewLeading; }
    void setImageViewLeading(double leading) { m_imageViewLeading = leading; }

    std::shared_ptr<PotentiallyMutableDatabase> const& db() const { return m_db; }
    ContentType contentType() const { return m_contentType; }
    std::string const& identifierName() const { return m_identifierName; }
    bool inPopover() const { return m_inPopover; }
    bool hasFinishedLoadingActivities() const { return m_hasFinishedLoadingActivities; }

    // None until the list's view exists; no rows until the list has been filled.
    std::shared_ptr<kit::OutlineView> const& outlineView() const { return m_outlineView; }
    void setOutlineView(std::shared_ptr<kit::OutlineView> outlineView) { m_outlineView = std::move(outlineView); }
    std::shared_ptr<CombinedGroupingListViewModel> const& model() const { return m_model; }
    void setModel(std::shared_ptr<CombinedGroupingListViewModel> model) { m_model = std::move(model); }

    // Makes the rows the model selects for `items` exactly the outline's selection (left alone
    // when it already is; cleared when no row qualifies); with `expandParents`, first expands
    // every ancestor project or filter of each item so that its row is shown.
    void selectGroupingListItems(Elements const& items, bool expandParents);

    // What a command on the list acts on: the clicked row's element when that row lies outside
    // the selection (a context menu), else the selected rows' elements in row order.
    Elements clickedItems() const;

private:
    std::shared_ptr<GroupingListElement> currentElement(std::shared_ptr<GroupingListElement> const& element) const;
    void expandAncestors(GroupingListElement const& element);

    std::shared_ptr<kit::OutlineView> m_outlineView;
    std::shared_ptr<CombinedGroupingListViewModel> m_model;
    std::shared_ptr<PotentiallyMutableDatabase> m_db;
    std::shared_ptr<ReapplyRulesBehavior> m_reapplyRulesBehavior;
    std::shared_ptr<GroupingListOutlineDataSource> m_dataSource;
    ContentType m_contentType = ContentType::projects;
    std::string m_identifierName;
    bool m_inPopover = false;
    bool m_hasFinishedLoadingActivities = false;
    double m_imageViewLeading = 0;
    kit::rx::BehaviorRelay<bool> m_visible { false };
    kit::DisposeBag m_disposeBag;
};
