// The maker of the program and its addresses, set at build time (CMakeLists.txt) so that no other file names them.
#pragma once

#include <string_view>

namespace zub {

/// The maker's name as folders and registry keys carry it ("%APPDATA%\<maker>\<program>").
inline constexpr std::wstring_view cMakerName = ZUB_MAKER_NAME;
/// Where crash reports and support mail go.
inline constexpr std::wstring_view cSupportMail = ZUB_SUPPORT_MAIL;
/// The host of the maker's web site: the update check and the report upload.
inline constexpr std::wstring_view cWebHost = ZUB_WEB_HOST;

// Whole addresses, from the build's own file of them (res/MakerAddresses.cpp.in).
/// The version service that the update check asks; "%d" stands for the product number.
std::wstring_view VersionServiceTemplate() noexcept;
/// The download page of a newer version; "%d" stands for the product number.
std::wstring_view DownloadPageTemplate() noexcept;
/// The maker's page that leads to the system update for burning discs.
std::wstring_view DiscBurnerDownloadPage() noexcept;
/// The maker's internal mail server.
std::wstring_view MakerMailServer() noexcept;

} // namespace zub
