#pragma once
// The art review scene: every picture of assets/sprites in a grid with its name, and
// every sound of the bank on a key. Drag or use the arrow keys (Page Up/Down a screen at a
// time) to scroll; Space plays the next sound, Backspace the previous one, M switches
// between the two music tracks. The key help sits on a band of its own at the bottom.
#include <map>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/core/object.h"

namespace mirlobo {

class Camera;
class SpriteRenderer;
class WorldText;

class Gallery : public Component {
  public:
    static constexpr int kColumns = 6;
    static constexpr float kCell = 1.6f;
    static constexpr float kHelpBand = 1.f;  // height of the key help's band, world units

    // Builds the scene: camera, one tile per picture, the caption.
    static Gallery* Build();
    // Names of every picture, sorted.
    static std::vector<std::string> PictureNames();

    void Update() override;
    int pictureCount() const { return static_cast<int>(pictures_.size()); }
    const std::string& lastSound() const { return lastSound_; }
    float contentHeight() const;
    // World y of the top of the help band (pictures above it are in the clear).
    float helpBandTop() const;

  private:
    void Layout();
    void PlaySound(int delta);
    void FitCamera();

    Camera* camera_ = nullptr;
    WorldText* caption_ = nullptr;
    SpriteRenderer* band_ = nullptr;
    std::vector<std::string> pictures_;
    std::vector<std::pair<std::string, const AudioClip*>> sounds_;
    std::map<std::string, std::vector<AudioClip>, std::less<>> bank_;
    std::vector<AudioClip> music_;
    int soundIndex_ = -1;
    int musicIndex_ = -1;
    std::string lastSound_;
    bool dragging_ = false;
    bool placed_ = false;
    float dragStartY_ = 0, cameraStartY_ = 0;
};

}  // namespace mirlobo
