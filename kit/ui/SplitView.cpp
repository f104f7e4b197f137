#include "kit/ui/SplitView.h"

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <sstream>

#include <fmt/format.h>

#include "kit/foundation/Fatal.h"
#include "kit/foundation/UserDefaults.h"
#include "kit/ui/ControlDrawing.h"
#include "kit/ui/GraphicsContext.h"

namespace kit {

namespace {

constexpr auto kFramesKeyPrefix = "NSSplitView Subview Frames ";

}

std::shared_ptr<SplitView> SplitView::make(Rect frame)
{
    return std::make_shared<SplitView>(frame);
}

SplitView::SplitView(Rect frame) : View(frame) { }

void SplitView::setVertical(bool vertical)
{
    m_vertical = vertical;
    distribute();
}

double SplitView::length() const
{
    return m_vertical ? bounds().width() : bounds().height();
}

void SplitView::addArrangedSubview(std::shared_ptr<View> const& view)
{
    insertArrangedSubview(view, m_panes.size());
}

void SplitView::insertArrangedSubview(std::shared_ptr<View> const& view, std::size_t index)
{
    KIT_ASSERT(view, "arranging a null pane");
    KIT_ASSERT(std::find(m_panes.begin(), m_panes.end(), view) == m_panes.end(), "a pane is arranged once");
    index = std::min(index, m_panes.size());
    Pane pane;
    pane.thickness = m_vertical ? view->frame().width() : view->frame().height();
    m_panes.insert(m_panes.begin() + static_cast<std::ptrdiff_t>(index), view);
    m_state.insert(m_state.begin() + static_cast<std::ptrdiff_t>(index), pane);
    if (view->superview().get() != this)
        addSubview(view);
    distribute();
}

void SplitView::removeArrangedSubview(std::shared_ptr<View> const& view)
{
    auto it = std::find(m_panes.begin(), m_panes.end(), view);
    if (it == m_panes.end())
        return;
    m_state.erase(m_state.begin() + (it - m_panes.begin()));
    m_panes.erase(it);
    view->removeFromSuperview();
    distribute();
}

void SplitView::setMinimumThickness(std::size_t pane, double thickness)
{
    KIT_ASSERT(pane < m_state.size(), "no such pane");
    m_state[pane].minimum = std::max(0.0, thickness);
    distribute();
}

void SplitView::setMaximumThickness(std::size_t pane, double thickness)
{
    KIT_ASSERT(pane < m_state.size(), "no such pane");
    m_state[pane].maximum = std::max(m_state[pane].minimum, thickness);
    distribute();
}

void SplitView::setHoldingPriority(std::size_t pane, float priority)
{
    KIT_ASSERT(pane < m_state.size(), "no such pane");
    m_state[pane].holding = priority;
}

float SplitView::holdingPriority(std::size_t pane) const
{
    return pane < m_state.size() ? m_state[pane].holding : 250;
}

void SplitView::setCollapsed(std::size_t pane, bool collapsed)
{
    KIT_ASSERT(pane < m_state.size(), "no such pane");
    if (m_state[pane].collapsed == collapsed)
        return;
    m_state[pane].collapsed = collapsed;
    m_panes[pane]->setHidden(collapsed);
    distribute();
    save();
}

bool SplitView::isSubviewCollapsed(View const& view) const
{
    for (std::size_t i = 0; i < m_panes.size(); ++i) {
        if (m_panes[i].get() == &view)
            return m_state[i].collapsed;
    }
    return false;
}

// Fits the panes' thicknesses into the length: each within its limits, the difference taken by
// the open pane that holds least.
void SplitView::distribute()
{
    // Without a size yet, the panes keep the thicknesses they came with.
    if (length() <= 0)
        return;
    std::vector<std::size_t> open;
    for (std::size_t i = 0; i < m_state.size(); ++i) {
        if (!m_state[i].collapsed)
            open.push_back(i);
    }
    if (!open.empty()) {
        double dividers = dividerThickness() * static_cast<double>(open.size() - 1);
        double available = std::max(0.0, length() - dividers);
        for (auto i : open)
            m_state[i].thickness = std::clamp(m_state[i].thickness, m_state[i].minimum, m_state[i].maximum);
        double used = 0;
        for (auto i : open)
            used += m_state[i].thickness;
        std::vector<std::size_t> order = open;
        std::stable_sort(order.begin(), order.end(), [&](auto a, auto b) { return m_state[a].holding > m_state[b].holding; });
        // Weakest holders first; among equals the later pane.
        std::reverse(order.begin(), order.end());
        double difference = available - used;
        for (auto i : order) {
            if (difference == 0)
                break;
            double wanted = std::clamp(m_state[i].thickness + difference, m_state[i].minimum, m_state[i].maximum);
            difference -= wanted - m_state[i].thickness;
            m_state[i].thickness = wanted;
        }
    }
    place();
}

void SplitView::place()
{
    if (m_placing)
        return;
    m_placing = true;
    double position = 0;
    bool first = true;
    Rect b = bounds();
    for (std::size_t i = 0; i < m_panes.size(); ++i) {
        auto const& pane = m_state[i];
        if (pane.collapsed)
            continue;
        if (!first)
            position += dividerThickness();
        first = false;
        Rect frame = m_vertical ? Rect { b.minX() + position, b.minY(), pane.thickness, b.height() }
                                : Rect { b.minX(), isFlipped() ? b.minY() + position : b.maxY() - position - pane.thickness, b.width(), pane.thickness };
        m_panes[i]->setFrame(frame);
        position += pane.thickness;
    }
    m_lastLength = length();
    m_placing = false;
    if (auto delegate = this->delegate())
        delegate->splitViewDidResizeSubviews(*this);
}

double SplitView::positionOfDivider(long index) const
{
    double position = 0;
    long divider = 0;
    bool first = true;
    for (std::size_t i = 0; i < m_state.size(); ++i) {
        if (m_state[i].collapsed)
            continue;
        if (!first) {
            if (divider++ == index)
                return position;
            position += dividerThickness();
        }
        first = false;
        position += m_state[i].thickness;
    }
    return position;
}

void SplitView::setPosition(double position, long dividerIndex)
{
    std::vector<std::size_t> open;
    for (std::size_t i = 0; i < m_state.size(); ++i) {
        if (!m_state[i].collapsed)
            open.push_back(i);
    }
    if (dividerIndex < 0 || static_cast<std::size_t>(dividerIndex) + 1 >= open.size())
        return;
    auto& before = m_state[open[static_cast<std::size_t>(dividerIndex)]];
    auto& after = m_state[open[static_cast<std::size_t>(dividerIndex) + 1]];
    double start = positionOfDivider(dividerIndex) - before.thickness;
    double pair = before.thickness + after.thickness;
    double wanted = std::clamp(position - start, before.minimum, std::min(before.maximum, pair - after.minimum));
    before.thickness = std::max(0.0, wanted);
    after.thickness = pair - before.thickness;
    place();
    save();
}

Rect SplitView::effectiveRectOfDivider(long index)
{
    double position = positionOfDivider(index);
    Rect b = bounds();
    Rect drawn = m_vertical ? Rect { position, b.minY(), dividerThickness(), b.height() } : Rect { b.minX(), position, b.width(), dividerThickness() };
    auto delegate = this->delegate();
    return delegate ? delegate->effectiveRectForDrawnRect(*this, drawn, drawn, index) : drawn;
}

bool SplitView::dragDivider(long index, double position)
{
    Rect effective = effectiveRectOfDivider(index);
    if (effective.width() <= 0 || effective.height() <= 0)
        return false;
    setPosition(position, index);
    return true;
}

void SplitView::setAutosaveName(std::string name)
{
    m_autosaveName = std::move(name);
    restoreAutosavedState();
}

// Each pane as "x, y, width, height, collapsed, hidden" with YES and NO, as the desktop keeps them.
void SplitView::save()
{
    if (m_autosaveName.empty())
        return;
    Value::Array frames;
    for (std::size_t i = 0; i < m_panes.size(); ++i) {
        Rect f = m_panes[i]->frame();
        double thickness = m_state[i].thickness;
        std::string collapsed = m_state[i].collapsed ? "YES" : "NO";
        std::string text = fmt::format("{}, {}, {}, {}, {}, NO", f.minX(), f.minY(), m_vertical ? thickness : f.width(),
            m_vertical ? f.height() : thickness, collapsed);
        frames.push_back(Value(text));
    }
    UserDefaults::standard()->set(kFramesKeyPrefix + m_autosaveName, Value(std::move(frames)));
}

void SplitView::restoreAutosavedState()
{
    if (m_autosaveName.empty())
        return;
    auto frames = UserDefaults::standard()->arrayForKey(kFramesKeyPrefix + m_autosaveName);
    if (!frames || frames->size() != m_panes.size())
        return;
    // Read every pane first, so that a damaged entry changes nothing.
    std::vector<std::pair<double, bool>> read;
    for (auto const& entry : *frames) {
        auto text = entry.asText();
        if (!text)
            return;
        std::vector<std::string> fields;
        std::stringstream stream(*text);
        for (std::string field; std::getline(stream, field, ',');) {
            auto first = field.find_first_not_of(' ');
            fields.push_back(first == std::string::npos ? std::string() : field.substr(first));
        }
        if (fields.size() < 5)
            return;
        auto const& size = fields[m_vertical ? 2 : 3];
        char* end = nullptr;
        double thickness = std::strtod(size.c_str(), &end);
        if (end == size.c_str() || !(thickness >= 0))
            return;
        read.emplace_back(thickness, fields[4] == "YES");
    }
    for (std::size_t i = 0; i < read.size(); ++i) {
        m_state[i].thickness = read[i].first;
        m_state[i].collapsed = read[i].second;
        m_panes[i]->setHidden(read[i].second);
    }
    distribute();
}

void SplitView::layout()
{
    if (length() != m_lastLength)
        distribute();
    View::layout();
}

void SplitView::describeProperties(std::vector<std::string>& parts) const
{
    parts.push_back(m_vertical ? "vertical" : "horizontal");
}


void SplitView::draw(Rect)
{
    auto& context = drawing::currentContext();
    context.setFillColor(Color::separatorColor());
    double thickness = dividerThickness();
    std::shared_ptr<View> previous;
    for (auto const& pane : m_panes) {
        if (pane->isHidden() || pane->superview().get() != this)
            continue;
        if (previous) {
            Rect before = previous->frame();
            Rect after = pane->frame();
            if (m_vertical)
                context.fillRect({ before.maxX(), bounds().minY(), std::max(thickness, after.minX() - before.maxX()), bounds().height() });
            else
                context.fillRect({ bounds().minX(), std::min(before.maxY(), after.maxY()), bounds().width(), thickness });
        }
        previous = pane;
    }
}
}
