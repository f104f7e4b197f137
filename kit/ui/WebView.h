#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/foundation/Result.h"
#include "kit/ui/PrintOperation.h"
#include "kit/ui/View.h"

namespace kit {

class WebFrame;
class WebView;

// Hears of frames that finished (or failed) loading, on the main run loop.
class WebFrameLoadDelegate {
public:
    virtual ~WebFrameLoadDelegate() = default;
    virtual void webViewDidFinishLoadForFrame(WebView&, WebFrame&) { }
    virtual void webViewDidFailLoadForFrame(WebView&, WebFrame&, Error const&) { }
};

struct WebPreferences {
    bool shouldPrintBackgrounds = true;
};

// The view of a frame's document; it makes the print operations of that document.
class WebFrameView : public View {
public:
    explicit WebFrameView(std::weak_ptr<WebFrame> frame) : m_frame(std::move(frame)) { }

    std::shared_ptr<WebFrame> webFrame() const { return m_frame.lock(); }
    // None while the frame holds no document.
    std::shared_ptr<PrintOperation> printOperationWithPrintInfo(std::shared_ptr<PrintInfo> printInfo) const;

    std::string kindName() const override { return "WebFrameView"; }

private:
    std::weak_ptr<WebFrame> m_frame;
};

// One frame of a web view: the main frame holds the loaded document, and one child frame per
// <iframe> or <frame> of it. Child frames load nothing of their own.
class WebFrame : public Object {
public:
    WebFrame(std::weak_ptr<WebView> webView, std::string name, std::weak_ptr<WebFrame> parent);

    std::string const& name() const { return m_name; }
    std::shared_ptr<WebView> webView() const { return m_webView.lock(); }
    std::shared_ptr<WebFrame> parentFrame() const { return m_parent.lock(); }
    std::vector<std::shared_ptr<WebFrame>> const& childFrames() const { return m_children; }
    std::shared_ptr<WebFrameView> const& frameView();

    // The document, as data with its MIME type and text encoding; nothing it names is loaded,
    // and a base URL is not used. The delegate hears each child frame finish, then this one,
    // in a later turn of the main queue; a document of another type than HTML fails.
    void loadData(std::string data, std::string const& mimeType, std::string const& textEncodingName,
        std::optional<std::string> baseURL = std::nullopt);
    std::optional<std::string> const& documentData() const { return m_data; }
    // The document's title; empty without one.
    std::string const& title() const { return m_title; }

private:
    friend class WebView;
    void finishLoad(std::uint64_t generation, std::optional<Error> failure);

    std::weak_ptr<WebView> m_webView;
    std::string m_name;
    std::weak_ptr<WebFrame> m_parent;
    std::vector<std::shared_ptr<WebFrame>> m_children;
    std::shared_ptr<WebFrameView> m_frameView;
    std::optional<std::string> m_data;
    std::string m_title;
    std::uint64_t m_loadGeneration = 0;
};

// A view that shows web content; off screen it serves to lay HTML out for printing. It runs
// no scripts and fetches nothing. close() ends it: loads still pending report nothing.
class WebView : public View {
public:
    static std::shared_ptr<WebView> make(Rect frame = {});
    explicit WebView(Rect frame = {});

    std::shared_ptr<WebFrame> const& mainFrame();
    std::string mainFrameTitle() { return mainFrame()->title(); }
    WebPreferences& preferences() { return m_preferences; }
    WebPreferences const& preferences() const { return m_preferences; }
    std::shared_ptr<WebFrameLoadDelegate> frameLoadDelegate() const { return m_frameLoadDelegate.lock(); }
    void setFrameLoadDelegate(std::weak_ptr<WebFrameLoadDelegate> delegate) { m_frameLoadDelegate = std::move(delegate); }

    void close() { m_closed = true; }
    bool isClosed() const { return m_closed; }

    std::string kindName() const override { return "WebView"; }

private:
    std::shared_ptr<WebFrame> m_mainFrame;
    WebPreferences m_preferences;
    std::weak_ptr<WebFrameLoadDelegate> m_frameLoadDelegate;
    bool m_closed = false;
};

}
