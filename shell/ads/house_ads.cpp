/*
 * Answers advert load requests after a configured delay and draws the adverts itself as
 * full-screen cards. Settings text is parsed into a per-context store, which the network copies
 * when it wakes. A load request only marks a timer as pending; the per-frame update polls the
 * timers, turns due ones into loaded or failed notifications, then runs the card on screen. Both
 * kinds of advert share the one card slot, so a show request is dropped while a card is up.
 * Handlers run in the middle of these steps and may call back in, so state is settled before they
 * are notified.
 */
#include "shell/ads/house_ads.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

#include "platform/core/context.h"
#include "platform/core/handle.h"
#include "platform/core/input.h"
#include "platform/core/input_actions.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/ui/ui_builder.h"
#include "shell/kit/menu_texts.h"
#include "shell/kit/popup_window.h"

namespace mirlobo {

namespace {

// The limit itself is accepted, and it is printed in the error for a bad load_delay.
constexpr float kMaxLoadDelay = 600;
constexpr char kNoFill[] = "No fill";
// The interstitial's line stands on the dark plate of its art (900 x 1400 units, drawn 40
// units above the screen's centre): the plate's centre is 1130 units from the art's top.
constexpr float kInterstitialLineY = 40 + 1400.f / 2 - 1130;

struct HouseAdsConfigSlot {
    HouseAdsSettings settings;
};

// The result points into the caller's text, so it must not outlive it. '\r' counts as blank
// because lines are split at '\n' alone, and a Windows line end would otherwise stay on the value.
std::string_view Trim(std::string_view s) {
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}

bool ParseSeconds(std::string_view v, float& out) {
    float f = 0;
    // The whole value has to be consumed: "1.5s" stops at the "s" and is refused. from_chars also
    // reads "inf" and "nan", hence the finite check. `out` is written only on success.
    const auto r = std::from_chars(v.data(), v.data() + v.size(), f);
    if (r.ec != std::errc{} || r.ptr != v.data() + v.size() || !std::isfinite(f) || f < 0 ||
        f > kMaxLoadDelay)
        return false;
    out = f;
    return true;
}

// The error of one `key = value` line, or empty when it was applied to `s`.
std::string ApplyLine(std::string_view key, std::string_view value, HouseAdsSettings& s) {
    if (key == "interstitial" || key == "rewarded") {
        auto fill = ParseHouseFill(value);
        if (!fill) return std::string(key) + " takes ready, never, fail or fail-half";
        (key == "interstitial" ? s.interstitial : s.rewarded) = *fill;
        return {};
    }
    if (key == "load_delay") {
        if (!ParseSeconds(value, s.loadDelay))
            return "load_delay takes a number of seconds from 0 to " +
                   std::to_string(static_cast<int>(kMaxLoadDelay));
        return {};
    }
    if (key == "debug") {
        if (value != "true" && value != "false") return "debug takes true or false";
        s.debug = value == "true";
        return {};
    }
    if (key == "app_id" || key == "interstitial_unit_id" || key == "rewarded_unit_id") {
        // The value arrives trimmed, so a blank found here lies inside it. "app_id =" with nothing
        // after it is an error, not a way to clear the identifier.
        if (value.empty() || value.find_first_of(" \t") != std::string_view::npos)
            return std::string(key) + " takes one identifier without spaces";
        (key == "app_id"                 ? s.appId
         : key == "interstitial_unit_id" ? s.interstitialUnitId
                                         : s.rewardedUnitId) = std::string(value);
        return {};
    }
    return "unknown key \"" + std::string(key) +
           "\" (interstitial, rewarded, load_delay, debug, app_id, interstitial_unit_id, rewarded_unit_id)";
}

}  // namespace

// These spellings are also what ParseHouseFill accepts, so changing one changes the settings
// format. The return after the switch serves only values outside the enum.
std::string_view Name(HouseFill fill) {
    switch (fill) {
        case HouseFill::Ready:
            return "ready";
        case HouseFill::Never:
            return "never";
        case HouseFill::Fail:
            return "fail";
        case HouseFill::FailHalf:
            return "fail-half";
    }
    return "ready";
}

// Compares with Name, case included, so the two can't drift apart. A new HouseFill value must be
// added to this list or it can't be read from text.
std::optional<HouseFill> ParseHouseFill(std::string_view text) {
    for (HouseFill f : {HouseFill::Ready, HouseFill::Never, HouseFill::Fail, HouseFill::FailHalf})
        if (Name(f) == text) return f;
    return std::nullopt;
}

HouseAdsSettings ParseHouseAdsSettings(std::string_view text, const std::string& fileName) {
    HouseAdsSettings s;
    int number = 0;
    size_t at = 0;
    // `<=` gives the text after the last '\n' its own pass, even when it is empty. For "a=1\n" the
    // passes start at 0 and 4; the second sees an empty line, sets `at` to 5 and ends the loop.
    while (at <= text.size()) {
        // Without a further '\n', find returns npos and min turns it into the end of the text.
        const size_t end = std::min(text.find('\n', at), text.size());
        std::string_view line = text.substr(at, end - at);
        at = end + 1;
        ++number;
        // The cut at '#' comes before the split at '=', so a value can't contain '#'. The line
        // number has already been counted, so skipped lines don't shift the numbers in the log.
        line = Trim(line.substr(0, line.find('#')));
        if (line.empty()) continue;
        // The first '=' splits the line; later ones belong to the value, as in "app_id = a=b",
        // which gives "a=b".
        const auto eq = line.find('=');
        std::string error;
        if (eq == std::string_view::npos) {
            error = "expected key = value";
        } else {
            // Applied to a copy, so a line that does not read changes nothing.
            HouseAdsSettings next = s;
            error = ApplyLine(Trim(line.substr(0, eq)), Trim(line.substr(eq + 1)), next);
            if (error.empty()) s = std::move(next);
        }
        if (!error.empty()) Log::Error("{}:{}: {}; the line is ignored", fileName, number, error);
    }
    return s;
}

HouseAdsSettings ReadHouseAdsSettings(const std::filesystem::path& file) {
    std::error_code ec;
    // The error_code overloads don't throw. A path whose existence can't be determined counts as
    // absent here and gives the defaults without a log line.
    if (!std::filesystem::exists(file, ec)) return {};
    if (!std::filesystem::is_regular_file(file, ec)) {
        Log::Error("{}: not a file; the advert settings keep their defaults", file.string());
        return {};
    }
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    // Inserting a stream buffer that yields no characters sets the fail state on `text`, so an
    // empty file enters this branch along with a failed open.
    if (!in || !(text << in.rdbuf())) {
        // An empty file reads as nothing, which is not an error.
        if (std::filesystem::file_size(file, ec) == 0) return {};
        Log::Error("{}: cannot be read; the advert settings keep their defaults", file.string());
        return {};
    }
    return ParseHouseAdsSettings(text.str(), file.string());
}

// Awake copies these settings, so a change made here afterwards doesn't reach a network that is
// already running.
HouseAdsSettings& HouseAdsConfig() {
    return Context::Current().Get<HouseAdsConfigSlot>().settings;
}

// ---- the adverts ----

class HouseAds::Interstitial : public InterstitialAd, public std::enable_shared_from_this<Interstitial> {
  public:
    Interstitial(HouseAds* owner, std::string unit) : owner_(owner), unit_(std::move(unit)) {}
    const std::string& adUnitId() const override { return unit_; }
    void LoadAd(const AdRequest& request) override {
        if (destroyed_ || !owner_) return;
        owner_->StartLoad(load_, request, unit_);
    }
    bool IsLoaded() const override { return loaded_ && !destroyed_; }
    void Show() override {
        if (!IsLoaded() || !owner_) return;
        loaded_ = false;  // an interstitial shows once
        // The network's list holds only weak pointers. Passing shared ownership keeps the advert
        // alive while its card is up, even if the requester lets go of it.
        owner_->ShowInterstitialCard(shared_from_this());
    }
    // Final for this object: it can't load or show again, and a load under way is never answered.
    // A card already on screen stays.
    void Destroy() override {
        destroyed_ = true;
        loaded_ = false;
        load_.pending = false;
    }
    // One frame of the network: a load that is due is answered.
    void Tick() {
        if (destroyed_ || !owner_) return;
        auto answer = owner_->Answer(load_, true);
        if (!answer) return;
        auto self = shared_from_this();  // a handler may let go of this advert
        if (*answer) {
            // Set before the notification, so a handler that shows the advert at once finds it
            // loaded.
            loaded_ = true;
            OnAdLoaded.Invoke();
        } else {
            OnAdFailedToLoad.Invoke(kNoFill);
        }
    }
    // Takes back a loaded advert without a notification. A pending load is untouched and is still
    // answered later.
    void Drop() { loaded_ = false; }
    bool destroyed() const { return destroyed_; }

  private:
    Ref<HouseAds> owner_;
    std::string unit_;
    Load load_;
    bool loaded_ = false;
    bool destroyed_ = false;
};

// The network owns the single instance for as long as it lives, so Tick needs no self-reference as
// the interstitial's does.
class HouseAds::Video : public RewardBasedVideoAd {
  public:
    explicit Video(HouseAds* owner) : owner_(owner) {}
    void LoadAd(const AdRequest& request, const std::string& adUnitId) override {
        if (!owner_ || loaded_) return;  // one video at a time; a loaded one stays
        owner_->StartLoad(load_, request, adUnitId);
    }
    bool IsLoaded() const override { return loaded_; }
    void Show() override {
        if (!loaded_ || !owner_) return;
        loaded_ = false;
        owner_->ShowVideoCard();
    }
    void Tick() {
        if (!owner_) return;
        auto answer = owner_->Answer(load_, false);
        if (!answer) return;
        if (*answer) {
            loaded_ = true;
            OnAdLoaded.Invoke();
        } else {
            OnAdFailedToLoad.Invoke(kNoFill);
        }
    }
    void Drop() { loaded_ = false; }

  private:
    Ref<HouseAds> owner_;
    Load load_;
    bool loaded_ = false;
};

// ---- the network ----

HouseAds*& HouseAds::i() {
    // A reference to the pointer itself, which Awake sets and OnDestroy clears.
    return InstanceRef<HouseAds>();
}

// The first instance wins. A second one destroys its own object and returns before it takes
// settings, makes a video or installs itself.
void HouseAds::Awake() {
    if (i() && i() != this) {
        Destroy(gameObject());
        return;
    }
    i() = this;
    settings = HouseAdsConfig();
    canvas_ = GetComponent<Canvas>();
    video_ = std::make_unique<Video>(this);
    // A network installed earlier stays in place; this one then exists without being the current
    // network.
    if (!AdNetwork::Current()) AdNetwork::Current() = this;
}

void HouseAds::OnDestroy() {
    PopupWindow::SetOverlay(this, false);
    // The comparisons matter for a duplicate refused in Awake: its destruction must not unregister
    // the instance in use.
    if (AdNetwork::Current() == this) AdNetwork::Current() = nullptr;
    if (i() == this) i() = nullptr;
}

void HouseAds::Initialize(const std::string& appId) {
    appId_ = appId;
    Log::Info("house adverts: application {} (interstitials {}, videos {}, answered after {} s)", appId,
              Name(settings.interstitial), Name(settings.rewarded), settings.loadDelay);
}

std::shared_ptr<InterstitialAd> HouseAds::CreateInterstitial(const std::string& adUnitId) {
    auto ad = std::make_shared<Interstitial>(this, adUnitId);
    // Adverts their requesters have released are swept out here, so the list doesn't grow with
    // each new one.
    std::erase_if(interstitials_, [](const auto& w) { return w.expired(); });
    interstitials_.push_back(ad);
    return ad;
}

// Valid only after Awake has created the video.
RewardBasedVideoAd& HouseAds::RewardBasedVideo() {
    return *video_;
}

void HouseAds::SetFill(bool interstitialKind, HouseFill fill) {
    (interstitialKind ? settings.interstitial : settings.rewarded) = fill;
    // Ready and FailHalf keep an advert that has already loaded. Pending loads need no handling,
    // because Answer reads the fill when they fall due.
    if (fill != HouseFill::Never && fill != HouseFill::Fail) return;
    if (interstitialKind) {
        for (auto& w : interstitials_)
            if (auto ad = w.lock()) ad->Drop();
    } else if (video_) {
        video_->Drop();
    }
}

void HouseAds::StartLoad(Load& load, const AdRequest& request, const std::string& unitId) {
    // Recorded before the pending check, so a request that joins a load under way is listed too.
    unitIds_.push_back(unitId);
    testDevices_ = request.testDevices;
    if (load.pending) return;  // the load under way answers this request too
    load.pending = true;
    // The first request fixes the time: with a delay of 1, requests at 5.0 and 5.6 are both
    // answered at 6.0. A later change of loadDelay affects only loads started after it.
    load.answerAt = Time::unscaledTime() + settings.loadDelay;
}

std::optional<bool> HouseAds::Answer(Load& load, bool interstitialKind) {
    if (!load.pending || Time::unscaledTime() < load.answerAt) return std::nullopt;
    const HouseFill fill = interstitialKind ? settings.interstitial : settings.rewarded;
    // The load stays pending, so switching the fill from Never to Ready answers it on the next
    // frame.
    if (fill == HouseFill::Never) return std::nullopt;
    load.pending = false;
    if (fill == HouseFill::Ready) return true;
    if (fill == HouseFill::Fail) return false;
    // Each kind has its own counter, advanced only in this mode. Counts 0, 1, 2, 3 give fail,
    // load, fail, load.
    return failHalfLoads_[interstitialKind ? 0 : 1]++ % 2 == 1;
}

void HouseAds::Update() {
    // The network's clock is the frames' real time (unscaled), so a recorded run replays to
    // the same answers. Loads are answered here, on the main loop; a handler may ask for new adverts, which
    // are answered on a later frame.
    std::vector<std::shared_ptr<Interstitial>> live;
    // Strong copies are collected first because a handler may create an interstitial, which erases
    // from and appends to interstitials_ and would break a loop over it.
    for (auto& w : interstitials_)
        if (auto ad = w.lock()) live.push_back(std::move(ad));
    for (auto& ad : live) ad->Tick();
    if (video_) video_->Tick();

    // Checked after the ticks, since a load handler may have put up a card in this same frame.
    if (!card_) return;
    const float shown = Time::unscaledTime() - cardShownAt_;
    // The back key closes the card where its close button would: a video at once (without
    // its reward), an interstitial once it may be closed. The screens below never get it.
    if (InputActions::Released(Action::Back)) {
        // Taken even while an interstitial can't be closed yet, so an early press is swallowed and
        // doesn't reach the screen below.
        PopupWindow::TakeBackKey();
        if (cardIsVideo_ || (close_ && close_->activeSelf())) {
            CloseCard(false);
            return;
        }
    }
    if (!cardIsVideo_) {
        if (close_ && !close_->activeSelf() && shown >= kInterstitialCloseSeconds) close_->SetActive(true);
        return;
    }
    if (countdown_) {
        // Rounded up, so the number reaches 0 only at the end: 0.2 s in, 14.8 shows as 15; at 14.5
        // s, 0.5 shows as 1. The max keeps a late frame from going negative.
        const int left = static_cast<int>(std::ceil(std::max(0.f, kVideoSeconds - shown)));
        countdown_->text = std::to_string(left);
    }
    // Computed from the time shown, not added up per frame, so the speed doesn't depend on the
    // frame rate: 2 s gives -180.
    if (spinner_) spinner_->transform().localRotation = -shown * 90.f;
    // Stays the last step, because closing clears the card's pointers and its handlers may open
    // another card.
    if (shown >= kVideoSeconds) CloseCard(true);
}

void HouseAds::ShowInterstitialCard(std::shared_ptr<InterstitialAd> ad) {
    if (card_) return;  // one card at a time
    shownInterstitial_ = std::move(ad);
    BuildCard(false);
    // A handler may cause shownInterstitial_ to be cleared; this copy keeps the advert alive until
    // its own event has finished.
    auto keep = shownInterstitial_;
    keep->OnAdOpening.Invoke();
}

void HouseAds::ShowVideoCard() {
    if (card_) return;
    BuildCard(true);
    video_->OnAdOpening.Invoke();
    video_->OnAdStarted.Invoke();
}

// The card's pointers are cleared before anyone is notified. A handler that shows the next advert
// would otherwise be refused, as card_ would still be set.
void HouseAds::CloseCard(bool watched) {
    if (!card_) return;
    PopupWindow::SetOverlay(this, false);
    card_->SetActive(false);
    ::mirlobo::Destroy(card_);
    card_ = close_ = spinner_ = nullptr;
    countdown_ = nullptr;
    if (cardIsVideo_) {
        // The reward is reported only for a video watched to its end, before it closes.
        if (watched) video_->OnAdRewarded.Invoke();
        video_->OnAdClosed.Invoke();
        return;
    }
    // Moved out first, so a handler can show another interstitial without its entry being wiped,
    // and the closed advert lives through its event.
    auto ad = std::move(shownInterstitial_);
    if (ad) ad->OnAdClosed.Invoke();
}

// Only the card and its hold on the advert go. Loaded adverts, pending loads and the fail-half
// counters carry over.
void HouseAds::ResetForLaunch() {
    PopupWindow::SetOverlay(this, false);
    if (card_) {
        card_->SetActive(false);
        ::mirlobo::Destroy(card_);
    }
    card_ = close_ = spinner_ = nullptr;
    countdown_ = nullptr;
    shownInterstitial_.reset();
}

// Callers make sure card_ is null first; otherwise the previous card would stay on screen with
// nothing pointing to it.
void HouseAds::BuildCard(bool video) {
    PopupWindow::SetOverlay(this, true);
    cardIsVideo_ = video;
    // The close delay, the countdown and the spinner are all measured from this moment.
    cardShownAt_ = Time::unscaledTime();
    GameObject* root = canvas_ ? canvas_->gameObject() : gameObject();
    // The dark veil over the whole screen takes every touch meant for what is below.
    Image* veil = MakeImage(root, video ? kVideoCard : kInterstitialCard, AnchorPreset::Stretch, {0, 0},
                            {0, 0}, "ui_dim", Color(0.03f, 0.02f, 0.08f, 0.96f));
    card_ = veil->gameObject();
    MakeImage(card_, "Art", AnchorPreset::Center, {0, 40}, {900, 1400},
              video ? "ad_house_video" : "ad_house_interstitial");
    MakeText(card_, "Caption", AnchorPreset::TopCenter, {0, -90}, {900, 70},
             MenuText(video ? "AdVideoCaption" : "AdCaption"), 44, Color::RGBA8(255, 236, 150));
    if (video) {
        spinner_ = MakeImage(card_, "Spinner", AnchorPreset::Center, {0, 120}, {360, 360}, "ad_house_spinner")
                       ->gameObject();
        // Starts at the full 15, so the text is right before the first Update rewrites it.
        countdown_ = MakeText(card_, kCountdown, AnchorPreset::Center, {0, 120}, {300, 200},
                              std::to_string(static_cast<int>(kVideoSeconds)), 140, Color::white());
        countdown_->bold = true;
        MakeText(card_, "Line", AnchorPreset::Center, {0, -230}, {800, 160}, MenuText("AdVideoLine"), 56,
                 Color::white());
    } else {
        // On the plate the art holds for it, low in the sand: over the light sand itself the
        // white line could hardly be read.
        Text* line = MakeText(card_, "Line", AnchorPreset::Center, {0, kInterstitialLineY}, {720, 180},
                              MenuText("AdLine"), 56, Color::white());
        // A long text may shrink from 56 down to 28 to fit the plate.
        line->bestFit = true;
        line->minFontSize = 28;
        line->balanceLines = true;
    }
    // The button passes false, so closing a video by hand reports OnAdClosed without OnAdRewarded.
    Button* close = MakeButton(card_, kCloseButton, AnchorPreset::TopRight, {-50, -170}, {130, 130},
                               "ui_button_round", [this] { CloseCard(false); });
    // The icon lies over the button and must not catch the touches meant for it.
    MakeImage(close->gameObject(), "Icon", AnchorPreset::Center, {0, 0}, {80, 80}, "icon_close")
        ->raycastTarget = false;
    close_ = close->gameObject();
    // An interstitial can be closed only after a while; a video at any time (without reward).
    close_->SetActive(video);
}

// Can be called repeatedly. The component goes on the canvas's own object because Awake looks for
// the Canvas there.
HouseAds* CreateHouseAds() {
    if (HouseAds* ads = HouseAds::i()) return ads;
    Canvas* canvas = MakeCanvas("HouseAds", HouseAds::kCanvasOrder);
    GameObject* root = canvas->gameObject();
    root->DontDestroyOnLoad();
    return root->AddComponent<HouseAds>();
}

}  // namespace mirlobo
