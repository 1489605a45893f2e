#pragma once
// The house advert network: the desktop's advertising network, which shows cards of our own
// instead of a real SDK's adverts. An interstitial is a full-screen card that can be closed
// after kInterstitialCloseSeconds; a rewarded video is an animated card with a countdown of
// kVideoSeconds that reports its reward only when watched to the end (its close button is always
// there; closing early gives nothing). The cards sit on a canvas above every screen, catch every
// touch meant for what is below, and run on real time, so neither the game's time scale nor its
// state is touched by them. How often adverts load, after how long, and the identifiers come
// from HouseAdsSettings (the data folder's ads.ini).
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/object.h"
#include "platform/services/ad_network.h"

namespace mirlobo {

class Text;
class Canvas;

// What happens to a load request of one kind of advert.
enum class HouseFill {
    Ready,     // loads after the load delay
    Never,     // never answers: the advert stays unloaded and no notification comes
    Fail,      // fails after the load delay ("No fill")
    FailHalf,  // every other load fails, the first one included
};

std::string_view Name(HouseFill fill);
std::optional<HouseFill> ParseHouseFill(std::string_view text);

struct HouseAdsSettings {
    HouseFill interstitial = HouseFill::Ready;
    HouseFill rewarded = HouseFill::Ready;
    float loadDelay = 1;  // real seconds from a load request to its answer
    bool debug = true;    // true: the network's test identifiers replace the ones below
    std::string appId;
    std::string interstitialUnitId;
    std::string rewardedUnitId;
};

// The settings file's name in the data folder.
inline constexpr char kHouseAdsFile[] = "ads.ini";

// Reads the text of a settings file: `key = value` lines, '#' starts a comment. A line that
// does not read (an unknown key, a bad value, no '=') is logged as "FILE:LINE: ..." and ignored
// whole; the other lines still apply.
HouseAdsSettings ParseHouseAdsSettings(std::string_view text, const std::string& fileName);
// The settings of a file; the defaults when it does not exist, with a log line when it cannot
// be read.
HouseAdsSettings ReadHouseAdsSettings(const std::filesystem::path& file);
// The settings the house network of this context starts with (set before it is created).
HouseAdsSettings& HouseAdsConfig();

class HouseAds : public Component, public AdNetwork {
  public:
    static constexpr float kInterstitialCloseSeconds = 3;
    static constexpr float kVideoSeconds = 15;
    static constexpr int kCanvasOrder = 1100;  // above the app's fade and black screen
    // The cards' object names (a script's `button` finds the close button by it).
    static constexpr char kInterstitialCard[] = "AdInterstitialCard";
    static constexpr char kVideoCard[] = "AdVideoCard";
    static constexpr char kCloseButton[] = "AdClose";
    static constexpr char kCountdown[] = "AdCountdown";

    static HouseAds*& i();

    HouseAdsSettings settings;

    // Changes how the later loads of one kind are answered, the ones waiting included. An
    // advert already loaded is dropped when its kind no longer fills (never, fail).
    void SetFill(bool interstitialKind, HouseFill fill);

    // AdNetwork
    void Initialize(const std::string& appId) override;
    std::shared_ptr<InterstitialAd> CreateInterstitial(const std::string& adUnitId) override;
    RewardBasedVideoAd& RewardBasedVideo() override;
    std::string TestAppId() const override { return "house-test-app"; }
    std::string TestInterstitialUnitId() const override { return "house-test-interstitial"; }
    std::string TestRewardedUnitId() const override { return "house-test-rewarded"; }

    // What the network was asked: the application id it was initialised with, the unit ids
    // of every load and the test devices of the last request.
    const std::string& initializedAppId() const { return appId_; }
    const std::vector<std::string>& loadedUnitIds() const { return unitIds_; }
    const std::vector<std::string>& lastTestDevices() const { return testDevices_; }
    // The card shown now, or null.
    GameObject* card() const { return card_; }
    // The real time the card came (the unscaled time of its frame).
    float cardShownAt() const { return cardShownAt_; }
    // A new launch in this process: a shown card goes without a notification.
    void ResetForLaunch();

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    // Internal: the adverts' side of the network.
    struct Load {
        bool pending = false;
        float answerAt = 0;
    };
    void StartLoad(Load& load, const AdRequest& request, const std::string& unitId);
    // The answer due for a load of one kind now: nullopt while it waits (or never answers).
    std::optional<bool> Answer(Load& load, bool interstitialKind);
    void ShowInterstitialCard(std::shared_ptr<InterstitialAd> ad);
    void ShowVideoCard();

  private:
    class Interstitial;
    class Video;
    void BuildCard(bool video);
    void CloseCard(bool watched);

    std::string appId_;
    std::vector<std::string> unitIds_;
    std::vector<std::string> testDevices_;
    int failHalfLoads_[2] = {0, 0};
    std::vector<std::weak_ptr<Interstitial>> interstitials_;
    std::unique_ptr<Video> video_;
    Canvas* canvas_ = nullptr;
    GameObject* card_ = nullptr;
    GameObject* close_ = nullptr;
    Text* countdown_ = nullptr;
    GameObject* spinner_ = nullptr;
    float cardShownAt_ = 0;
    bool cardIsVideo_ = false;
    std::shared_ptr<InterstitialAd> shownInterstitial_;
};

// The house network with its canvas, kept for the whole run, installed as the context's
// network; the one that exists already when there is one.
HouseAds* CreateHouseAds();

}  // namespace mirlobo
