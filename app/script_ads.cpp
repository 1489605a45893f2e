// The script command of the advert networks: ads.
#include "app/script_families.h"
#include "platform/core/log.h"
#include "shell/ads/house_ads.h"

namespace mirlobo::script::ads {

// ads interstitial|rewarded FILL
bool ParseAds(Line& l) {
    // ParseHouseFill must accept the third word here, because AdsStart dereferences its result for
    // the same text without checking it again.
    if (l.words.size() != 3 || (l.words[1] != "interstitial" && l.words[1] != "rewarded") ||
        !ParseHouseFill(l.words[2])) {
        l.error = "ads takes interstitial or rewarded, then ready, never, fail or fail-half";
        return false;
    }
    l.c.key = l.words[1];
    l.c.text = l.words[2];
    return true;
}

bool AdsStart(Run& run, const ScriptCommand& c) {
    run.Record(c);
    // The fill is set at once, so the command takes no frame. Without a running house network it
    // only warns, and the script goes on.
    if (HouseAds* house = HouseAds::i())
        house->SetFill(c.key == "interstitial", *ParseHouseFill(c.text));
    else
        Log::Warning("line {}: the house advert network is not running", c.line);
    return false;
}

}  // namespace mirlobo::script::ads
