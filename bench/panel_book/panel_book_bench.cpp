// One tick of the server's panel book at 30 ticks a second: 50 players, one panel of 200
// elements each (a column of 9 rows of 21 buttons and a text), one button label changed per
// player and tick. Each panel is sent once every third tick, so a third of the players get a
// change of the labels of three ticks.

#include <benchmark/benchmark.h>

#include <string>

#include "morva/morva-gameui/panel_book.h"

namespace {

using namespace morva::gameui;
namespace el = ui::element;

constexpr std::uint32_t players = 50;
constexpr int rows = 9, buttons_per_row = 21;

PanelElement element(std::string id, ui::ElementKind kind) {
    PanelElement e;
    e.id = std::move(id);
    e.element = std::move(kind);
    return e;
}

PanelSpec big_panel() {
    PanelElement root = element("root", el::Column{8, 1, false});
    root.children.push_back(element("title", el::Text{"Inventory", 2, 1, 0}));
    for (int r = 0; r < rows; ++r) {
        PanelElement row = element("row_" + std::to_string(r), el::Row{8, 1, false});
        for (int b = 0; b < buttons_per_row; ++b) {
            row.children.push_back(element("b_" + std::to_string(r) + "_" + std::to_string(b),
                                           el::Button{"Item", "icon", 0, false, std::nullopt}));
        }
        root.children.push_back(std::move(row));
    }
    return PanelSpec{"bag", 6, "Bag", true, std::move(root)};
}

PanelBook filled_book() {
    PanelBook book = new_server_panel_book(30);
    for (std::uint32_t p = 1; p <= players; ++p) (void)show_panel(book, p, big_panel());
    (void)step_panel_book(book, 0);
    return book;
}

// Each player's button of this tick gets a new label.
void change_one_per_player(PanelBook& book, std::uint32_t tick) {
    const int button = static_cast<int>(tick) % (rows * buttons_per_row);
    const std::string id = "b_" + std::to_string(button / buttons_per_row) + "_" +
                           std::to_string(button % buttons_per_row);
    for (std::uint32_t p = 1; p <= players; ++p) {
        (void)set_panel_element(
            book, p, "bag", id,
            element("", el::Button{"Item " + std::to_string(tick), "icon", 0, false, std::nullopt}),
            std::nullopt);
    }
}

void BM_PanelBookTick(benchmark::State& state) {
    PanelBook book = filled_book();
    std::uint32_t tick = 1;
    std::size_t sent = 0;
    for (auto _ : state) {
        change_one_per_player(book, tick);
        sent += step_panel_book(book, tick).size();
        ++tick;
    }
    state.counters["sends_per_tick"] =
        benchmark::Counter(static_cast<double>(sent) / state.iterations());
}
BENCHMARK(BM_PanelBookTick)->Unit(benchmark::kMicrosecond);

void BM_PanelBookStepOnly(benchmark::State& state) {
    PanelBook book = filled_book();
    std::uint32_t tick = 1;
    for (auto _ : state) {
        state.PauseTiming();
        change_one_per_player(book, tick);
        state.ResumeTiming();
        benchmark::DoNotOptimize(step_panel_book(book, tick));
        ++tick;
    }
}
BENCHMARK(BM_PanelBookStepOnly)->Unit(benchmark::kMicrosecond);

}  // namespace
