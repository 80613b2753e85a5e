// Where the help file is looked for: under the current directory at start-up, not beside
// the program, so one installation started from two directories looks in two places.
#pragma once

#include <string>
#include <string_view>

namespace korvel::help {

// The topic every help request opens.
inline constexpr int kMainTopic = 1;

// The drive-and-directory form: "X:\" with X the letter of drive number drive (0 for A),
// then the drive's current directory relative to its root (no leading backslash), then
// "\Help\APPHELP.HLP". At a drive's root this leaves two backslashes after the colon.
std::string driveHelpPath(int drive, std::string_view directoryFromRoot);

// The form for systems without drives: the current directory, then "/Help/APPHELP.HLP".
std::string directoryHelpPath(std::string_view currentDirectory);

// The path for this process, from its current directory now. Throws IoError when the
// current directory cannot be found.
std::string helpPathAtStartup();

// The anchor that marks topic number topic in a help file: "topic-1" for topic 1.
std::string topicAnchor(int topic);

// True when the help text marks topic number topic (an element whose id, or an anchor
// whose name, is topicAnchor(topic)).
bool hasTopic(std::string_view helpText, int topic);

} // namespace korvel::help
