// The package checks over packages whose fields come from fuzzer bytes: any package gives
// issues or warnings, never a crash.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>

#include "morva/morva-world/package/validate.h"

namespace {

using namespace dravo::package;

DataValue small_value(FuzzedDataProvider& in) {
    switch (in.ConsumeIntegralInRange(0, 4)) {
        case 0: return DataValue(in.ConsumeBool());
        case 1: return DataValue(in.ConsumeFloatingPoint<double>());
        case 2: return DataValue(in.ConsumeRandomLengthString(80));
        case 3: return DataValue(DataList{DataValue(in.ConsumeRandomLengthString(8))});
        default: return DataValue(DataMap{{in.ConsumeRandomLengthString(8), DataValue(1.0)}});
    }
}

Package package_from(FuzzedDataProvider& in) {
    Package p;
    Manifest& m = p.manifest;
    m.engine_api = in.ConsumeIntegralInRange<std::uint32_t>(0, 3);
    m.tick_hz = in.ConsumeIntegral<std::uint32_t>();
    m.max_players = in.ConsumeIntegral<std::uint32_t>();
    if (in.ConsumeBool()) m.relevance_radius = in.ConsumeFloatingPoint<float>();
    for (int i = in.ConsumeIntegralInRange(0, 12); i > 0; --i) {
        ActionDef a = new_action(in.ConsumeRandomLengthString(20));
        a.label = in.ConsumeRandomLengthString(30);
        a.icon = in.ConsumeRandomLengthString(40);
        if (in.ConsumeBool()) a.key = in.ConsumeIntegral<char32_t>();
        a.priority = in.ConsumeIntegral<std::uint8_t>();
        a.slot = static_cast<ActionSlot>(in.ConsumeIntegralInRange(0, 5));
        m.actions.push_back(std::move(a));
    }
    for (int i = in.ConsumeIntegralInRange(0, 8); i > 0; --i) {
        ItemDef item = default_item(in.ConsumeRandomLengthString(40));
        item.icon = in.ConsumeRandomLengthString(40);
        if (in.ConsumeBool()) item.cooldown = in.ConsumeIntegral<std::uint32_t>();
        for (int k = in.ConsumeIntegralInRange(0, 3); k > 0; --k) {
            item.extra.push_back({in.ConsumeRandomLengthString(10), small_value(in)});
        }
        m.items.push_back(std::move(item));
    }
    for (int i = in.ConsumeIntegralInRange(0, 3); i > 0; --i) {
        m.quick_use_off.push_back(in.ConsumeRandomLengthString(10));
    }
    for (int i = in.ConsumeIntegralInRange(0, 3); i > 0; --i) {
        BlockTable table{in.ConsumeRandomLengthString(70), {}};
        for (int r = in.ConsumeIntegralInRange(0, 4); r > 0; --r) table.rows.push_back(small_value(in));
        m.tables.push_back(std::move(table));
    }
    for (int i = in.ConsumeIntegralInRange(0, 6); i > 0; --i) {
        SceneEntity entity{in.ConsumeRandomLengthString(70), std::nullopt, {}};
        if (in.ConsumeBool()) {
            entity.components.push_back(
                {"Sprite", DataValue(DataMap{{"image", DataValue(in.ConsumeRandomLengthString(40))}})});
        }
        p.entities.push_back(std::move(entity));
    }
    for (int i = in.ConsumeIntegralInRange(0, 4); i > 0; --i) {
        p.images.push_back({in.ConsumeRandomLengthString(40), {}});
    }
    for (int i = in.ConsumeIntegralInRange(0, 4); i > 0; --i) {
        p.sounds.push_back({in.ConsumeRandomLengthString(40),
                            std::vector<std::uint8_t>(in.ConsumeIntegralInRange(0, 300000))});
    }
    for (int i = in.ConsumeIntegralInRange(0, 4); i > 0; --i) {
        p.scripts.push_back({static_cast<Side>(in.ConsumeIntegralInRange(0, 2)),
                             in.ConsumeRandomLengthString(70), in.ConsumeRandomLengthString(2000)});
    }
    return p;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    const Package package = package_from(in);
    (void)morva::world::package::validate_package(package);
    return 0;
}
