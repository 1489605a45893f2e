/*
 * Keeps one network pointer per context, returned by reference so callers can install theirs.
 */
#include "platform/services/ad_network.h"

#include "platform/core/context.h"

namespace mirlobo {

namespace {
struct AdNetworkSlot {
    AdNetwork* network = nullptr;
};
}  // namespace

AdNetwork*& AdNetwork::Current() {
    return Context::Current().Get<AdNetworkSlot>().network;
}

}  // namespace mirlobo
