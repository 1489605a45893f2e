#include "shell/shops/open_url.h"

#include "platform/core/context.h"
#include "platform/core/log.h"

namespace mirlobo {

namespace {
struct OpenedAddress {
    std::string last;
};
}  // namespace

std::string StoreDetailsPage(const std::string& packageName) {
    return std::string(kStoreDetailsUrl) + packageName;
}

void OpenAddress(const std::string& url) {
    Context::Current().Get<OpenedAddress>().last = url;
    // The desktop's URL opener is not wired in yet: the address is logged for the player.
    Log::Info("open {}", url);
}

const std::string& LastOpenedAddress() {
    return Context::Current().Get<OpenedAddress>().last;
}

}  // namespace mirlobo
