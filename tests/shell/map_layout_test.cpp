// The level map's layout: twenty levels to each land picture, the land covering the map.
#include <gtest/gtest.h>

#include <cmath>

#include "shell/map/background.h"
#include "shell/map/map_scene.h"

namespace mirlobo {
namespace {

TEST(MapLayout, EachLandHoldsItsTwentyLevelsClearOfTheHedges) {
    for (const int levels : {1, 20, 21, 60, 75}) {
        SCOPED_TRACE(levels);
        const MapLayout m = LayOutMap(levels);
        ASSERT_EQ(static_cast<int>(m.markers.size()), levels);
        const float land = 2 * MapLayout::kSectionHeight;
        for (int n = 1; n <= levels; ++n) {
            const float y = m.markers[static_cast<size_t>(n - 1)].y;
            const int section = static_cast<int>(std::floor(y / MapLayout::kSectionHeight));
            // The land picture under the marker is the one the board of that level shows.
            EXPECT_EQ(MapLayout::Biome(section), Background::PictureIndex(n, 5)) << "level " << n;
            const float intoLand = std::fmod(y, land);
            EXPECT_GT(intoLand, 2.f) << "level " << n << " sits on the hedge below it";
            EXPECT_LT(intoLand, land - 2.f) << "level " << n << " sits on the hedge above it";
            if (n > 1) {
                EXPECT_GT(y, m.markers[static_cast<size_t>(n - 2)].y);
            }
        }
        EXPECT_GE(static_cast<float>(m.sections) * MapLayout::kSectionHeight, m.top) << "land covers the map";
        EXPECT_GT(m.top, m.markers.back().y);
    }
}

}  // namespace
}  // namespace mirlobo
