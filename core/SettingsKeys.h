#pragma once
// Every stored-settings key the game uses, in one place. Types in brackets.
namespace ir::keys {

// [string] the game's page in the application store and its privacy policy, opened from the
// main menu; the menu's built-in addresses are used while these are absent
inline constexpr const char* storePageAddress = "storePageAddress";
inline constexpr const char* privacyPageAddress = "privacyPageAddress";

inline constexpr const char* totalcash = "totalcash";              // [int] the player's cash
inline constexpr const char* selectedtank = "selectedtank";        // [int] vehicle index 0..3
inline constexpr const char* GameSound = "GameSound";              // [int] 1 sound on, 0 off
inline constexpr const char* totalfights = "totalfights";          // [int] runs started
inline constexpr const char* highscore = "highscore";              // [float] best distance shown
inline constexpr const char* bullets = "bullets";                  // [int] MG/TG/SG ammunition
inline constexpr const char* rockets = "rockets";                  // [int]
inline constexpr const char* missiles = "missiles";                // [int]
inline constexpr const char* grenades = "grenades";                // [int]
inline constexpr const char* showtornadohelp = "showtornadohelp";  // [int] help seen
inline constexpr const char* showhollowhelp = "showhollowhelp";    // [int]
inline constexpr const char* showlifehelp = "showlifehelp";        // [int]
// [int] the run records of vehicle N: "recordBestN", "recordDistanceN", "recordRunsN",
// "recordDestroyedN", "recordCashN" (core/RunRecords.h)

// [string] the accounts with the two ad networks; placeholders are used while absent
inline constexpr const char* Primary_appId = "Primary_appId";
inline constexpr const char* Primary_bannerId = "Primary_bannerId";
inline constexpr const char* Primary_fullScreenId = "Primary_fullScreenId";
inline constexpr const char* Primary_rewardVideoId = "Primary_rewardVideoId";
inline constexpr const char* Secondary_appId = "Secondary_appId";
inline constexpr const char* Secondary_fullscreenId = "Secondary_fullscreenId";
inline constexpr const char* Secondary_rewardVideoId = "Secondary_rewardVideoId";

}  // namespace ir::keys
