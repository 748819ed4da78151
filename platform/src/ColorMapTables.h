#pragma once
// The published colour maps, 256 entries of 0xRRGGBB each (ColorMapTables.cpp).
#include <array>
#include <cstdint>

namespace rot3d::platform {

using TColorMapTable = std::array<std::uint32_t, 256>;

extern const TColorMapTable ViridisTable, PlasmaTable, InfernoTable, MagmaTable, CividisTable, TurboTable,
    GreysTable, CoolwarmTable, RdbuTable;

}  // namespace rot3d::platform
