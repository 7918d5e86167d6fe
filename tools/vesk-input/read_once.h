// Files that can be read only once, as a pipe from `<(make-bindings)` is, copied to temporary
// files, so that a command reads each as often as it needs to (its header, its lines, its
// player-over result) and every reading sees the whole of it.
#pragma once

#include <string>
#include <vector>

namespace vesk_tool {

/// Replaces, in the list it is given, each path to a pipe by the path of a temporary copy of what
/// the pipe held; other paths stay as they are, for the library's loaders to open (or refuse).
/// The copy is made in bounded memory whatever the line lengths. Destroyed, it removes the copies.
class ReadOnceCopies {
public:
    explicit ReadOnceCopies(std::vector<std::string>& paths);
    ~ReadOnceCopies();
    ReadOnceCopies(const ReadOnceCopies&) = delete;
    ReadOnceCopies& operator=(const ReadOnceCopies&) = delete;

private:
    std::vector<std::string> m_copies;
};

}  // namespace vesk_tool
