// The size of a sprite comes from its picture's file, the same with any render device and
// without one.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/io/resources.h"
#include "platform/render/picture_size.h"
#include "platform/render/render_system.h"
#include "platform/render/sprite_renderer.h"
#include "tests/platform/render/fake_device.h"

using namespace mirlobo;
using mirlobo::testing::RecordingDevice;
namespace fs = std::filesystem;

namespace {

// Each test gets its own folder of small SVG files as the asset root and a device that reports
// different sizes for the same names, so a result shows which source it came from.
class PictureSizeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The asset root and the device are set through static calls and outlive a test, so the
        // old root is kept here for TearDown to put back.
        previousRoot = Resources::AssetRoot();
        // The process id keeps test programs running at the same time out of each other's folder.
        root = fs::temp_directory_path() / ("mirlobo_pictures_" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "sprites");
        Write("sized", "<svg xmlns='http://www.w3.org/2000/svg' width='150' height='50px'></svg>");
        Write("boxed", "<?xml version='1.0'?>\n<svg viewBox='0 0 240 60'>\n<rect/></svg>");
        Write("sizeless", "<svg><rect/></svg>");
        Resources::SetAssetRoot(root);
        device.sizes = {
            {"sized", {300, 300}}, {"boxed", {10, 10}}, {"sizeless", {80, 40}}, {"drawn", {20, 60}}};
    }
    void TearDown() override {
        // The device is a member of this fixture, so it is unset before it is destroyed and would
        // leave a dangling pointer.
        RenderSystem::SetDevice(nullptr);
        Resources::SetAssetRoot(previousRoot);
        fs::remove_all(root);
    }
    void Write(const std::string& name, const std::string& svg) const {
        std::ofstream(root / "sprites" / (name + ".svg")) << svg;
    }
    static Vec2 SizeOf(const std::string& picture) {
        GameObject* go = GameObject::Create("sprite");
        const Vec2 size = go->AddComponent<SpriteRenderer>(picture)->LocalSize();
        Destroy(go);
        return size;
    }

    Engine engine;  // the objects' world
    fs::path previousRoot, root;
    RecordingDevice device;
};

TEST_F(PictureSizeTest, ASpriteIsAsLargeAsItsFileSaysWithOrWithoutADevice) {
    struct Case {
        const char* picture;
        Vec2 bare, drawn;  // world size without a device and with one that has its own idea
    };
    // One world unit is 100 picture units: 150 by 50 gives 1.5 by 0.5, and the device's 300 by 300
    // is ignored.
    const Case cases[] = {
        {"sized", {1.5f, 0.5f}, {1.5f, 0.5f}},
        {"boxed", {2.4f, 0.6f}, {2.4f, 0.6f}},
        {"sizeless", {1, 1}, {1, 1}},     // a file without a size: the same fallback everywhere
        {"drawn", {1, 1}, {0.2f, 0.6f}},  // no file: only a device knows it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        // The previous round left the device set, so it is cleared again for the bare measurement.
        RenderSystem::SetDevice(nullptr);
        EXPECT_EQ(SizeOf(c.picture), c.bare);
        RenderSystem::SetDevice(&device);
        EXPECT_EQ(SizeOf(c.picture), c.drawn);
    }
    // Starting from true, and then from the false left by the first call, shows that both calls
    // write the flag.
    bool isFile = true;
    EXPECT_EQ(AssetPictureSize("drawn", &isFile), std::nullopt);
    EXPECT_FALSE(isFile);
    EXPECT_EQ(AssetPictureSize("sizeless", &isFile), std::nullopt);
    EXPECT_TRUE(isFile);
}

}  // namespace
