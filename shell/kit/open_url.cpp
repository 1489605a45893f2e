#include "shell/kit/open_url.h"

#include "platform/core/context.h"
#include "platform/core/log.h"
#include "platform/services/desktop.h"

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
    Log::Info("open {}", url);
    // The desktop's own opener (never a shell): the browser or the store's page.
    if (!OpenUrl(url)) Log::Warning("{}: the address could not be opened", url);
}

const std::string& LastOpenedAddress() {
    return Context::Current().Get<OpenedAddress>().last;
}

}  // namespace mirlobo
