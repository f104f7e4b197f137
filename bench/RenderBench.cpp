// One frame of a main window as a live window redraws it: 1200 x 800 points at scale 2, an
// outline of 500 rows in a scroll view on the left (only the rows in sight are placed and drawn)
// and a dashboard of eight charts on the right. Reports the time per frame and the share of it
// spent in Pango laying out and drawing text, timed by wrapping Pango's two entry points that do
// that work (the layout is computed lazily by the first of them that a text reaches). The
// charts alone are timed as well, and, as the baseline of the same run, the same window with
// nothing in it. Frames go into a backing bitmap kept across frames, as a live window keeps
// one; a new image for every frame (allocating and copying some 16 MB) is timed apart.

#include <benchmark/benchmark.h>

#include <dlfcn.h>
#include <pango/pangocairo.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "kit/charts/BarChartView.h"
#include "kit/charts/LineChartView.h"
#include "kit/charts/PieChartView.h"
#include "kit/foundation/Clock.h"
#include "kit/ui/Application.h"
#include "kit/ui/GraphicsContext.h"
#include "kit/ui/Image.h"
#include "kit/ui/Label.h"
#include "kit/ui/OutlineView.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/TableColumn.h"
#include "kit/ui/Window.h"

namespace {

using namespace kit::charts;

// Time spent inside Pango's layout and glyph drawing, outermost calls only.
thread_local std::chrono::nanoseconds tTextTime { 0 };
thread_local int tTextDepth = 0;

template<typename Function>
Function realPango(char const* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

class TextTimer {
public:
    TextTimer()
    {
        if (tTextDepth++ == 0)
            m_start = std::chrono::steady_clock::now();
    }
    ~TextTimer()
    {
        if (--tTextDepth == 0)
            tTextTime += std::chrono::steady_clock::now() - m_start;
    }
    TextTimer(TextTimer const&) = delete;
    TextTimer& operator=(TextTimer const&) = delete;

private:
    std::chrono::steady_clock::time_point m_start;
};

}

extern "C" void pango_layout_get_extents(PangoLayout* layout, PangoRectangle* ink, PangoRectangle* logical)
{
    static auto real = realPango<void (*)(PangoLayout*, PangoRectangle*, PangoRectangle*)>("pango_layout_get_extents");
    TextTimer timer;
    real(layout, ink, logical);
}

extern "C" void pango_cairo_show_layout(cairo_t* cairo, PangoLayout* layout)
{
    static auto real = realPango<void (*)(cairo_t*, PangoLayout*)>("pango_cairo_show_layout");
    TextTimer timer;
    real(cairo, layout);
}

namespace {

// 500 projects, flat.
class ProjectList : public kit::OutlineViewDataSource, public kit::OutlineViewDelegate {
public:
    ProjectList()
    {
        for (int i = 0; i < 500; ++i)
            m_names.push_back(std::make_shared<std::string>("Project " + std::to_string(i + 1) + " · Client " + std::to_string(i % 37 + 1)));
    }
    long numberOfChildrenOfItem(kit::OutlineView&, kit::OutlineItem const& item) override
    {
        return item ? 0 : static_cast<long>(m_names.size());
    }
    kit::OutlineItem child(kit::OutlineView&, long index, kit::OutlineItem const&) override { return m_names[static_cast<std::size_t>(index)]; }
    std::shared_ptr<kit::View> viewForTableColumn(kit::OutlineView& outline, kit::TableColumn*, kit::OutlineItem const& item) override
    {
        auto cell = std::dynamic_pointer_cast<kit::Label>(outline.makeViewWithIdentifier("Cell"));
        if (cell)
            cell->setStringValue(*std::static_pointer_cast<std::string>(item));
        return cell;
    }

private:
    std::vector<std::shared_ptr<std::string>> m_names;
};

std::vector<kit::Color> palette()
{
    return { kit::Color::rgb(0.29, 0.56, 0.89), kit::Color::rgb(0.96, 0.65, 0.14), kit::Color::rgb(0.49, 0.83, 0.13),
        kit::Color::rgb(0.82, 0.33, 0.57), kit::Color::rgb(0.55, 0.45, 0.85), kit::Color::rgb(0.3, 0.75, 0.75) };
}

void styleAxes(BarLineChartViewBase& chart)
{
    chart.xAxis()->setLabelPosition(XAxisLabelPosition::Bottom);
    chart.xAxis()->setGranularity(1);
    chart.rightAxis()->setEnabled(false);
    chart.leftAxis()->setAxisMinimum(0);
    for (auto const& axis : { std::static_pointer_cast<AxisBase>(chart.xAxis()), std::static_pointer_cast<AxisBase>(chart.leftAxis()) }) {
        axis->setLabelTextColor(kit::Color::secondaryLabelColor());
        axis->setGridColor(kit::Color::separatorColor());
    }
}

std::shared_ptr<ChartViewBase> stackedBars(kit::Rect frame, int bars)
{
    auto chart = BarChartView::make(frame);
    std::vector<std::shared_ptr<BarChartDataEntry>> entries;
    for (int i = 0; i < bars; ++i)
        entries.push_back(BarChartDataEntry::stacked(i, { 1.0 + i % 4, 0.5 + i % 3, 0.25 * (i % 5) }));
    auto set = BarChartDataSet::make(entries, "Hours");
    set->setStackLabels({ "Work", "Meetings", "Email" });
    set->setColors(palette());
    set->setDrawsStackTotalOnly(true);
    chart->setData(BarChartData::make({ set }));
    styleAxes(*chart);
    return chart;
}

std::shared_ptr<ChartViewBase> line(kit::Rect frame)
{
    auto chart = LineChartView::make(frame);
    std::vector<std::shared_ptr<ChartDataEntry>> entries;
    for (int i = 0; i < 30; ++i)
        entries.push_back(std::make_shared<ChartDataEntry>(i, 50 + 30 * ((i * 7) % 11) / 11.0));
    auto set = LineChartDataSet::make(entries, "Score");
    set->setColor(palette()[0]);
    set->setDrawValuesEnabled(false);
    chart->setData(LineChartData::make({ set }));
    styleAxes(*chart);
    return chart;
}

std::shared_ptr<ChartViewBase> pie(kit::Rect frame)
{
    auto chart = PieChartView::make(frame);
    std::vector<std::shared_ptr<PieChartDataEntry>> entries;
    for (auto [value, label] : { std::pair { 30.0, "Editor" }, { 22.0, "Browser" }, { 15.0, "Mail" }, { 12.0, "Terminal" }, { 11.0, "Chat" }, { 10.0, "Other" } })
        entries.push_back(PieChartDataEntry::make(value, label));
    auto set = PieChartDataSet::make(entries, "Applications");
    set->setColors(palette());
    chart->setData(PieChartData::make(set));
    chart->setHoleColor(kit::Color::clear());
    chart->legend().orientation = Legend::Orientation::Vertical;
    chart->legend().horizontalAlignment = Legend::HorizontalAlignment::Right;
    return chart;
}

struct MainWindow {
    std::shared_ptr<ProjectList> projects = std::make_shared<ProjectList>();
    std::shared_ptr<kit::Window> window;
    std::shared_ptr<kit::View> dashboard;
};

MainWindow makeMainWindow()
{
    MainWindow main;
    main.window = kit::Window::make({ 0, 0, 1200, 800 });
    auto content = kit::View::make({ 0, 0, 1200, 800 });
    main.window->setContentView(content);

    auto scroll = kit::ScrollView::make({ 0, 0, 400, 800 });
    auto outline = kit::OutlineView::make({ 0, 0, 400, 800 });
    auto column = kit::TableColumn::make("Name");
    column->setWidth(380);
    outline->addTableColumn(column);
    outline->registerViewFactory("Cell", [] { return kit::Label::make(); });
    outline->setDataSource(main.projects);
    outline->setDelegate(main.projects);
    scroll->setDocumentView(outline);
    outline->reloadData();
    content->addSubview(scroll);

    main.dashboard = kit::View::make({ 400, 0, 800, 800 });
    for (int i = 0; i < 8; ++i) {
        kit::Rect frame { static_cast<double>(i % 2) * 400, static_cast<double>(i / 2) * 200, 400, 200 };
        std::shared_ptr<ChartViewBase> chart;
        switch (i) {
        case 0: case 1: case 2: chart = stackedBars(frame, 7); break;
        case 3: chart = stackedBars(frame, 24); break;
        case 4: case 5: chart = line(frame); break;
        default: chart = pie(frame); break;
        }
        main.dashboard->addSubview(chart);
    }
    content->addSubview(main.dashboard);
    return main;
}

template<typename Render>
void timeFrames(benchmark::State& state, Render const& render)
{
    std::chrono::nanoseconds text { 0 };
    std::chrono::nanoseconds total { 0 };
    for (auto _ : state) {
        tTextTime = {};
        auto start = std::chrono::steady_clock::now();
        auto image = render();
        total += std::chrono::steady_clock::now() - start;
        text += tTextTime;
        if (!image)
            state.SkipWithError("the frame could not be drawn");
        benchmark::DoNotOptimize(image);
    }
    state.counters["text share %"] = total.count() > 0 ? 100.0 * static_cast<double>(text.count()) / static_cast<double>(total.count()) : 0;
    state.counters["text ms/frame"] = benchmark::Counter(static_cast<double>(text.count()) / 1e6 / static_cast<double>(state.iterations()));
}

// A live window keeps its backing bitmap from frame to frame and draws into it again.
std::shared_ptr<kit::GraphicsContext> backingBitmap(kit::Size size)
{
    auto context = kit::GraphicsContext::makeBitmap(static_cast<int>(size.width * 2), static_cast<int>(size.height * 2));
    if (!context)
        return nullptr;
    (*context)->scale(2, 2);
    return *context;
}

void BM_MainWindowFrameAtScale2(benchmark::State& state)
{
    kit::Application::resetForTesting();
    auto main = makeMainWindow();
    auto context = backingBitmap(main.window->frame().size);
    if (!context)
        return state.SkipWithError("no backing bitmap");
    timeFrames(state, [&] {
        main.window->displayInContext(*context);
        return true;
    });
    state.counters["pixels"] = static_cast<double>(context->pixelWidth()) * context->pixelHeight();
}
BENCHMARK(BM_MainWindowFrameAtScale2)->Unit(benchmark::kMillisecond);

// The same frame into a new image each time, as a shared or printed picture is made.
void BM_MainWindowImageAtScale2(benchmark::State& state)
{
    kit::Application::resetForTesting();
    auto main = makeMainWindow();
    timeFrames(state, [&] { return main.window->renderedImage(2); });
}
BENCHMARK(BM_MainWindowImageAtScale2)->Unit(benchmark::kMillisecond);

void BM_EmptyWindowAtScale2(benchmark::State& state)
{
    kit::Application::resetForTesting();
    auto window = kit::Window::make({ 0, 0, 1200, 800 });
    window->setContentView(kit::View::make({ 0, 0, 1200, 800 }));
    auto context = backingBitmap(window->frame().size);
    if (!context)
        return state.SkipWithError("no backing bitmap");
    timeFrames(state, [&] {
        window->displayInContext(*context);
        return true;
    });
}
BENCHMARK(BM_EmptyWindowAtScale2)->Unit(benchmark::kMillisecond);

void BM_DashboardOfEightChartsAtScale2(benchmark::State& state)
{
    kit::Application::resetForTesting();
    auto main = makeMainWindow();
    auto context = backingBitmap(main.dashboard->frame().size);
    if (!context)
        return state.SkipWithError("no backing bitmap");
    timeFrames(state, [&] {
        main.dashboard->displayInContext(*context);
        return true;
    });
}
BENCHMARK(BM_DashboardOfEightChartsAtScale2)->Unit(benchmark::kMillisecond);

}

BENCHMARK_MAIN();
