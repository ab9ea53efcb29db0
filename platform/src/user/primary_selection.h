// The desktop's PRIMARY selection, as X users know it: text selected in an
// edit control is offered at once, and a middle click pastes what is
// selected anywhere on the desktop. Layer-internal; Win32 has no such thing.
#pragma once

#include <optional>
#include <string>

namespace vk::user {

// Offers program text (UTF-8, CR LF line ends) as the PRIMARY selection.
void offerPrimaryText(const std::string& programText);

// The PRIMARY selection's text as program text (CR LF line ends): the
// program's own while it holds it, else another program's; nullopt when no
// one offers text.
std::optional<std::string> primaryText();

} // namespace vk::user
