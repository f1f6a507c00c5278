// The game's web pages, kept in one place: every screen that opens one takes its address from
// here. Only http and https addresses are ever opened (px::Application::OpenURL refuses others).
#pragma once

namespace links {
inline constexpr const char* StorePage = "https://paddock-express.example/store";           // the game's own page
inline constexpr const char* MoreGames = "https://paddock-express.example/games";           // the maker's other games
inline constexpr const char* RatingPage = "https://paddock-express.example/store#rate";     // where a player rates it
inline constexpr const char* PrivacyPolicy = "https://paddock-express.example/privacy";     // the privacy policy
}  // namespace links
