#include "engine/codec/FileRead.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

namespace engine::codec {
namespace {

std::string Quoted(const std::filesystem::path& path) {
  // Appended piece by piece: GCC 12 warns falsely on `"\"" + s + "\""` in optimised builds.
  std::string out;
  out.reserve(path.native().size() + 2);
  out += '"';
  out += path.native();
  out += '"';
  return out;
}

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// Reads into `out` (any container of bytes or chars).
template <class Buffer>
Status ReadInto(const std::filesystem::path& path, std::size_t maxBytes, Buffer& out) {
  // Non-blocking, so that opening a FIFO with no writer returns instead of waiting; the type
  // is then checked on the opened descriptor, so nothing can swap the file in between.
  Descriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (fd.get() < 0) return Fail(Quoted(path) + ": cannot open: " + std::strerror(errno));
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return Fail(Quoted(path) + ": cannot read: " + std::strerror(errno));
  if (S_ISDIR(st.st_mode)) return Fail(Quoted(path) + ": is a folder, not a file");
  if (!S_ISREG(st.st_mode)) return Fail(Quoted(path) + ": is not a regular file");
  if (st.st_size < 0 || static_cast<std::uintmax_t>(st.st_size) > maxBytes)
    return Fail(Quoted(path) + ": is larger than " + std::to_string(maxBytes) + " bytes");
  try {
    out.resize(static_cast<std::size_t>(st.st_size));
  } catch (const std::bad_alloc&) {
    return Fail(Quoted(path) + ": out of memory");
  }
  // The file may change size while it is read: stop at the cap either way.
  std::size_t used = 0;
  for (;;) {
    if (used == out.size()) {
      if (out.size() >= maxBytes) {
        char probe;
        const ssize_t extra = ::read(fd.get(), &probe, 1);
        if (extra > 0) return Fail(Quoted(path) + ": is larger than " + std::to_string(maxBytes) + " bytes");
        if (extra < 0 && errno == EINTR) continue;
        break;
      }
      try {
        out.resize(std::min(maxBytes, std::max<std::size_t>(out.size() * 2, 4096)));
      } catch (const std::bad_alloc&) {
        return Fail(Quoted(path) + ": out of memory");
      }
    }
    const ssize_t got = ::read(fd.get(), reinterpret_cast<char*>(out.data()) + used, out.size() - used);
    if (got < 0) {
      if (errno == EINTR) continue;
      return Fail(Quoted(path) + ": cannot read: " + std::strerror(errno));
    }
    if (got == 0) break;
    used += static_cast<std::size_t>(got);
  }
  out.resize(used);
  return {};
}

}  // namespace

Result<Bytes> ReadFileBytes(const std::filesystem::path& path, std::size_t maxBytes) {
  Bytes bytes;
  if (Status s = ReadInto(path, maxBytes, bytes); !s) return Fail(s.Error());
  return bytes;
}

Result<std::string> ReadFileText(const std::filesystem::path& path, std::size_t maxBytes) {
  std::string text;
  if (Status s = ReadInto(path, maxBytes, text); !s) return Fail(s.Error());
  return text;
}

}  // namespace engine::codec
