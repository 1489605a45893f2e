#pragma once
// Addresses the screens open outside the game (the store pages, the privacy policy), and the
// one place through which they are opened.
#include <string>

namespace mirlobo {

// The store's details page of an app; the app's package name follows as the value of "id".
inline constexpr char kStoreDetailsUrl[] = "https://play.google.com/store/apps/details?id=";
// This game's own package on the store (its page is where a player rates it).
inline constexpr char kAppPackageName[] = "com.mirlobo.puzzle";

// The store's details page of the app with that package name.
std::string StoreDetailsPage(const std::string& packageName);

// Opens an address with the system's browser or store app, never through a command shell.
void OpenAddress(const std::string& url);
// The last address opened in this game ("" when none): what a headless run would have shown.
const std::string& LastOpenedAddress();

}  // namespace mirlobo
