/*
 * Finds the help file relative to the current directory and tests a help text for a topic's
 * anchor. On Windows the path is rebuilt as drive letter plus directory below the drive's root;
 * elsewhere a fixed suffix is appended to the current directory. hasTopic only searches the raw
 * text for the anchor markup; it parses nothing.
 */
#include "app/HelpPath.h"

#include "app/Error.h"

#include <filesystem>
#include <string>
#include <system_error>

#ifdef _WIN32
#include <direct.h>
#endif

namespace korvel::help {

std::string driveHelpPath(int drive, std::string_view directoryFromRoot)
{
    std::string path = "X:\\";
    // Drive 3 gives 'D', so with "Work\Keys" the result is "D:\Work\Keys\Help\APPHELP.HLP".
    path[0] = static_cast<char>('A' + drive);
    path += directoryFromRoot;
    path += "\\Help\\APPHELP.HLP";
    return path;
}

std::string directoryHelpPath(std::string_view currentDirectory)
{
    std::string path(currentDirectory);
    path += "/Help/APPHELP.HLP";
    return path;
}

std::string helpPathAtStartup()
{
    std::error_code failure;
    const std::filesystem::path current = std::filesystem::current_path(failure);
    if (failure)
        throw IoError("Cannot find the current directory: " + failure.message());
#ifdef _WIN32
    // "D:\Work\Keys": the drive's letter, then the directory below its root.
    const std::string text = current.string();
    const int drive = _getdrive() - 1; // _getdrive counts A as 1
    std::string_view below(text);
    // "D:\Work\Keys" becomes "Work\Keys"; at a drive's root nothing is left, which yields the
    // double backslash driveHelpPath describes.
    if (below.size() >= 2 && below[1] == ':') below.remove_prefix(2);
    while (!below.empty() && (below.front() == '\\' || below.front() == '/')) below.remove_prefix(1);
    return driveHelpPath(drive, below);
#else
    return directoryHelpPath(current.string());
#endif
}

std::string topicAnchor(int topic) { return "topic-" + std::to_string(topic); }

bool hasTopic(std::string_view helpText, int topic)
{
    const std::string anchor = topicAnchor(topic);
    for (const std::string_view attribute : {"id=\"", "name=\""}) {
        // The closing quote keeps topic 1 from matching an anchor such as "topic-12".
        const std::string marker = std::string(attribute) + anchor + "\"";
        if (helpText.find(marker) != std::string_view::npos) return true;
    }
    return false;
}

} // namespace korvel::help
