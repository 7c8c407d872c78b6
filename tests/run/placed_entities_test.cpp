// The block expansion as a stage of its own: what it hands the projection
// for each entity of the section, with which placement, marked paper space
// or not, and what an exploded block's entities take of their INSERT.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "entities/entity_decoders.h"
#include "run/block_expansion.h"
#include "support/stored_entity.h"

namespace quilmora::testing {
namespace {

struct Placed {
  std::string type, layer, colour, handle, owner;
  bool placed = false;
  Point3 origin;  // where the placement puts the model's origin
  bool paperSpace = false;
};

class Recorder final : public PlacedSink {
 public:
  void OnPlaced(const entities::GatheredEntity& entity, const curves::Placement* placement,
                bool paperSpace) override {
    const entities::CommonProperties common = entities::CommonOf(entity);
    seen.push_back({std::string(entity.type()), std::string(common.layer), std::string(common.colour),
                    std::string(common.handle), std::string(common.owner), placement != nullptr,
                    placement != nullptr ? placement->Apply({0, 0, 0}) : Point3{}, paperSpace});
  }
  std::vector<Placed> seen;
};

class PlacedEntitiesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dxf::Block door;
    door.name = "PORTA";
    door.base = {1, 0, 0};
    door.entities.push_back(Stored({{0, "LINE"}, {5, "10"}, {330, "1A"}, {8, "0"}, {62, "0"}, {10, "0"}, {20, "0"},
                                    {30, "0"}, {11, "1"}, {21, "0"}, {31, "0"}}));
    door.entities.push_back(Stored({{0, "INSERT"}, {2, "MANIGLIA"}, {8, "ARREDI"}, {10, "0"}, {20, "5"}, {30, "0"}}));
    door.entities.push_back(Stored({{0, "INSERT"}, {2, "NESSUNO"}, {10, "0"}, {20, "0"}, {30, "0"}}));
    dxf::Block handle;
    handle.name = "MANIGLIA";
    handle.entities.push_back(Stored({{0, "POINT"}, {8, "0"}, {10, "0"}, {20, "0"}, {30, "0"}}));
    dxf::Block paper;
    paper.name = "*Paper_Space0";
    paper.entities.push_back(Stored({{0, "LINE"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "1"}}));
    definitions_.blocks.emplace(door.name, door);
    definitions_.blocks.emplace(handle.name, handle);
    definitions_.blocks.emplace(paper.name, paper);
    expansion_.Build(definitions_, "prova.dxf");
  }
  void Take(const Pairs& pairs) { expansion_.Take(Gathered(pairs)); }

  dxf::HeadDefinitions definitions_;
  HandleBook handles_;
  Recorder sink_;
  BlockExpansion expansion_{handles_, sink_};
};

TEST_F(PlacedEntitiesTest, WhatIsNoBlockOfModelSpaceGoesOnAsItIs) {
  Take({{0, "LINE"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "1"}});
  Take({{0, "LINE"}, {67, "1"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "1"}});
  Take({{0, "VIEWPORT"}, {10, "0"}, {20, "0"}});
  Take({{0, "INSERT"}, {2, "*PAPER_SPACE0"}, {10, "0"}, {20, "0"}});
  Take({{0, "INSERT"}, {2, "NESSUNO"}, {10, "0"}, {20, "0"}});
  const bool paper[] = {false, true, true, true, false};
  ASSERT_EQ(sink_.seen.size(), std::size(paper));
  for (std::size_t i = 0; i < sink_.seen.size(); ++i) {
    EXPECT_FALSE(sink_.seen[i].placed) << i;
    EXPECT_EQ(sink_.seen[i].paperSpace, paper[i]) << i;
  }
}

// The INSERT of PORTA at (10, 2, 0): its block's base (1, 0, 0) goes there.
// The LINE on layer 0 and BYBLOCK colour takes the INSERT's layer and
// colour, a new handle and the INSERT's owner; the nested INSERT goes on
// as MANIGLIA's POINT, placed 5 further along Y; the INSERT of a block the
// model does not define goes on, placed, for the projection to copy.
TEST_F(PlacedEntitiesTest, ABlocksEntitiesWithTheirPlacementAndWhatTheyTakeOfTheirInsert) {
  Take({{0, "INSERT"}, {5, "2A"}, {330, "1F"}, {2, "PORTA"}, {8, "MURI"}, {62, "3"}, {10, "10"}, {20, "2"},
        {30, "0"}});
  ASSERT_EQ(sink_.seen.size(), 3u);
  const Placed& line = sink_.seen[0];
  EXPECT_EQ(line.type, "LINE");
  EXPECT_TRUE(line.placed);
  EXPECT_NEAR(static_cast<double>(line.origin.x), 9, 1e-12);
  EXPECT_NEAR(static_cast<double>(line.origin.y), 2, 1e-12);
  EXPECT_EQ(line.layer, "MURI");
  EXPECT_EQ(line.colour, "3");
  EXPECT_EQ(line.owner, "1F");
  EXPECT_FALSE(line.handle.empty());
  EXPECT_NE(line.handle, "10");
  const Placed& point = sink_.seen[1];
  EXPECT_EQ(point.type, "POINT");
  EXPECT_EQ(point.layer, "ARREDI");
  EXPECT_NEAR(static_cast<double>(point.origin.x), 9, 1e-12);
  EXPECT_NEAR(static_cast<double>(point.origin.y), 7, 1e-12);
  const Placed& undefined = sink_.seen[2];
  EXPECT_EQ(undefined.type, "INSERT");
  EXPECT_TRUE(undefined.placed);
  EXPECT_FALSE(undefined.paperSpace);
  for (const Placed& p : sink_.seen) EXPECT_FALSE(p.paperSpace);
}

}  // namespace
}  // namespace quilmora::testing
