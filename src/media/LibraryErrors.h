#pragma once
// FFmpeg's messages are not printed: the reasons reach the user as states.
// A decoding thread may still ask for the errors the libraries logged on it,
// for the few facts that reach the program only that way: the size of a
// refused picture and the status line an RTSP server refused a request with.
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace media {

class LibraryErrors {
public:
    // Once, before the libraries are used: their log goes to the capturing threads only.
    static void install();

    // While it lives, collects the errors logged on the constructing thread (the newest few).
    LibraryErrors();
    ~LibraryErrors();
    LibraryErrors(const LibraryErrors&) = delete;
    LibraryErrors& operator=(const LibraryErrors&) = delete;

    void clear();
    // The width and height of a picture the libraries refused, if one was.
    std::optional<std::pair<unsigned, unsigned>> refusedPicture() const;
    // "461 Unsupported transport": the status line of the last request the RTSP server refused.
    std::optional<std::string> serverRefusal() const;

private:
    friend struct LibraryErrorsSink;
    void add(std::string line);

    std::vector<std::string> m_lines;
    LibraryErrors* m_outer;  // a capture this one stands in for on the thread
};

}  // namespace media
