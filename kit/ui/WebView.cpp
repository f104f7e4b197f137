#include "kit/ui/WebView.h"

#include <algorithm>
#include <cctype>

#include "kit/foundation/DispatchQueue.h"
#include "kit/ui/HTMLOutline.h"

namespace kit {

namespace {

std::string lowercased(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

}

std::shared_ptr<PrintOperation> WebFrameView::printOperationWithPrintInfo(std::shared_ptr<PrintInfo> printInfo) const
{
    auto frame = m_frame.lock();
    if (!frame || !frame->documentData())
        return nullptr;
    PrintJob job;
    job.html = *frame->documentData();
    job.title = frame->title();
    if (auto view = frame->webView())
        job.printBackgrounds = view->preferences().shouldPrintBackgrounds;
    return PrintOperation::make(std::move(job), std::move(printInfo));
}

WebFrame::WebFrame(std::weak_ptr<WebView> webView, std::string name, std::weak_ptr<WebFrame> parent)
    : m_webView(std::move(webView))
    , m_name(std::move(name))
    , m_parent(std::move(parent))
{
}

std::shared_ptr<WebFrameView> const& WebFrame::frameView()
{
    if (!m_frameView)
        m_frameView = std::make_shared<WebFrameView>(weakAs<WebFrame>());
    return m_frameView;
}

void WebFrame::loadData(std::string data, std::string const& mimeType, std::string const& textEncodingName,
    std::optional<std::string>)
{
    assertOnMainThread("WebFrame::loadData");
    auto generation = ++m_loadGeneration;
    m_children.clear();
    m_title.clear();
    m_data.reset();
    std::optional<Error> failure;
    if (lowercased(mimeType) != "text/html") {
        failure = Error("Cannot show a document of type \"" + mimeType + "\"");
    } else if (auto outline = readHTMLOutline(data, textEncodingName.empty() ? "utf-8" : textEncodingName); !outline) {
        failure = outline.error();
    } else {
        m_title = outline.value().title.value_or("");
        for (auto const& frame : outline.value().frames)
            m_children.push_back(std::make_shared<WebFrame>(m_webView, frame.name, weakAs<WebFrame>()));
        m_data = std::move(data);
    }
    MainQueue::async([weak = weakAs<WebFrame>(), generation, failure] {
        if (auto self = weak.lock())
            self->finishLoad(generation, failure);
    });
}

void WebFrame::finishLoad(std::uint64_t generation, std::optional<Error> failure)
{
    auto view = m_webView.lock();
    // A newer load replaced this one, or the view was closed meanwhile.
    if (!view || view->isClosed() || generation != m_loadGeneration)
        return;
    auto delegate = view->frameLoadDelegate();
    if (!delegate)
        return;
    auto keep = sharedAs<WebFrame>();
    if (failure) {
        delegate->webViewDidFailLoadForFrame(*view, *this, *failure);
        return;
    }
    auto children = m_children;
    for (auto const& child : children) {
        delegate->webViewDidFinishLoadForFrame(*view, *child);
        if (view->isClosed() || generation != m_loadGeneration)
            return;
    }
    delegate->webViewDidFinishLoadForFrame(*view, *this);
}

std::shared_ptr<WebView> WebView::make(Rect frame)
{
    return std::make_shared<WebView>(frame);
}

WebView::WebView(Rect frame)
    : View(frame)
{
}

std::shared_ptr<WebFrame> const& WebView::mainFrame()
{
    if (!m_mainFrame) {
        m_mainFrame = std::make_shared<WebFrame>(std::static_pointer_cast<WebView>(shared_from_this()), std::string(), std::weak_ptr<WebFrame>());
        auto const& frameView = m_mainFrame->frameView();
        frameView->setFrame(bounds());
        addSubview(frameView);
    }
    return m_mainFrame;
}

}
