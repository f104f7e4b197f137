#pragma once

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "kit/foundation/Geometry.h"
#include "kit/ui/Responder.h"

namespace kit {

class View;
class Window;

enum class AppearanceTransition { WillAppear, DidAppear, WillDisappear, DidDisappear };

// Owns one view, loaded on first use (loadView, then viewDidLoad), and the child controllers
// that manage parts of it. Its view's appearance in a visible window and disappearance from it
// arrive as viewWillAppear / viewDidAppear / viewWillDisappear / viewDidDisappear, once per
// change. In the responder chain it comes right after its view.
class ViewController : public Responder {
public:
    ViewController();
    ~ViewController() override;

    // The view, loaded first if need be.
    std::shared_ptr<View> view();
    void setView(std::shared_ptr<View> view);
    bool isViewLoaded() const { return m_view != nullptr; }
    void loadViewIfNeeded();

    // Builds the view: from the nib named nibName() when one is registered (its factory sets
    // the view through the owner), else an empty view. Subclasses that build views in code
    // override it and call setView.
    virtual void loadView();
    virtual void viewDidLoad() { }
    virtual void viewWillAppear() { }
    virtual void viewDidAppear() { }
    virtual void viewWillDisappear() { }
    virtual void viewDidDisappear() { }

    std::string const& nibName() const { return m_nibName; }
    void setNibName(std::string name) { m_nibName = std::move(name); }
    std::string const& title() const { return m_title; }
    void setTitle(std::string title);
    std::string const& identifier() const { return m_identifier; }
    void setIdentifier(std::string identifier) { m_identifier = std::move(identifier); }
    std::any const& representedObject() const { return m_representedObject; }
    virtual void setRepresentedObject(std::any object) { m_representedObject = std::move(object); }
    Size preferredContentSize() const { return m_preferredContentSize; }
    void setPreferredContentSize(Size size) { m_preferredContentSize = size; }

    // Children, owned by their parent.
    std::vector<std::shared_ptr<ViewController>> const& children() const { return m_children; }
    void addChild(std::shared_ptr<ViewController> const& child);
    void insertChild(std::shared_ptr<ViewController> const& child, std::size_t index);
    void removeChild(std::size_t index);
    void removeFromParent();
    std::shared_ptr<ViewController> parent() const { return m_parent.lock(); }

    // Whether the view is in a visible window right now (between viewDidAppear and viewWillDisappear).
    bool isAppeared() const { return m_phase == Phase::Appeared; }

    // Presents `controller` in a sheet on this view's window (returns at once); dismiss ends it.
    void presentAsSheet(std::shared_ptr<ViewController> const& controller);
    void dismissViewController(std::shared_ptr<ViewController> const& controller);
    void dismiss(std::shared_ptr<Object> const& sender = {});
    std::shared_ptr<ViewController> presentingViewController() const { return m_presenting.lock(); }
    std::vector<std::shared_ptr<ViewController>> const& presentedViewControllers() const { return m_presented; }

    std::shared_ptr<Responder> nextResponder() const override;
    // "title" and "representedObject" can be observed.
    std::any valueForKey(std::string const& key) const override;

    // Sends the transition to every view controller whose view is in the tree under `root`;
    // views and windows call it as views enter and leave visible windows.
    static void sendAppearanceTransition(View& root, AppearanceTransition transition);

private:
    enum class Phase { Disappeared, Appearing, Appeared, Disappearing };
    void transition(AppearanceTransition transition);

    std::shared_ptr<View> m_view;
    bool m_loading = false;
    std::string m_nibName;
    std::string m_title;
    std::string m_identifier;
    std::any m_representedObject;
    Size m_preferredContentSize;
    std::vector<std::shared_ptr<ViewController>> m_children;
    std::weak_ptr<ViewController> m_parent;
    Phase m_phase = Phase::Disappeared;
    std::weak_ptr<ViewController> m_presenting;
    std::vector<std::shared_ptr<ViewController>> m_presented;
    std::shared_ptr<Window> m_sheetWindow;
};

}
