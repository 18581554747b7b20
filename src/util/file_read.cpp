#include "util/file_read.h"

#include <fcntl.h>
#include <is_utf8.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <limits>
#include <utility>

#include "util/allocator.h"
#include "util/decimal.h"

namespace msgscan {
namespace {

// Lines and columns are 32-bit: a column counts bytes from its line's start, so a larger text
// could hold a position that no column can give.
constexpr std::uint64_t most_bytes = std::numeric_limits<std::uint32_t>::max();
static_assert(most_bytes < std::numeric_limits<std::size_t>::max(), "the buffer needs one more");
constexpr std::string_view too_large =
    "file is larger than 4294967295 bytes (4 GiB - 1), the most whose positions 32-bit lines and "
    "columns can give";

constexpr FileReadError failure(FileReadFailure kind) noexcept {
  return {kind, 0};
}

FileReadError os_error(int number) noexcept {
  return {FileReadFailure::os_error, number};
}

// strerror_r comes in two shapes (GNU: returns the text; XSI: fills the buffer); take either.
[[maybe_unused]] const char* description_of(const char* gnu_result, const char*) noexcept {
  return gnu_result;
}
[[maybe_unused]] const char* description_of(int xsi_result, const char* buffer) noexcept {
  return xsi_result == 0 ? buffer : "Unknown error";
}

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) noexcept : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const noexcept { return fd_; }

 private:
  int fd_;
};

// A growing block that always keeps one byte free for the terminating zero.
class ContentBuffer {
 public:
  ContentBuffer() noexcept = default;
  ContentBuffer(const ContentBuffer&) = delete;
  ContentBuffer& operator=(const ContentBuffer&) = delete;
  ~ContentBuffer() {
    if (block_ != nullptr) deallocate(block_);
  }

  // Room for `bytes` bytes and the zero, in a fresh buffer; false when the memory is not there.
  bool reserve(std::uint64_t bytes) noexcept {
    if (bytes >= std::numeric_limits<std::size_t>::max()) return false;
    block_ = static_cast<char*>(try_allocate(static_cast<std::size_t>(bytes) + 1));
    capacity_ = block_ != nullptr ? static_cast<std::size_t>(bytes) + 1 : 0;
    return block_ != nullptr;
  }

  bool full() const noexcept { return size_ + 1 == capacity_; }
  std::size_t size() const noexcept { return size_; }
  char* free_space() noexcept { return block_ + size_; }
  std::size_t free_size() const noexcept { return capacity_ - 1 - size_; }
  void append(const char* bytes, std::size_t count) noexcept {
    std::memcpy(block_ + size_, bytes, count);
    size_ += count;
  }
  void commit(std::size_t count) noexcept { size_ += count; }

  // At least `more` further bytes of room, within `most` bytes of content; false when the
  // memory is not there.
  bool grow(std::size_t more, std::size_t most) noexcept {
    const std::size_t wanted = std::min(std::max(capacity_ * 2, capacity_ + more), most + 1);
    void* grown = try_reallocate(block_, wanted);
    if (grown == nullptr) return false;
    block_ = static_cast<char*>(grown);
    capacity_ = wanted;
    return true;
  }

  std::string_view view() const noexcept { return {block_, size_}; }
  OwnedText finish() && noexcept {
    block_[size_] = '\0';
    capacity_ = 0;
    return {std::exchange(block_, nullptr), std::exchange(size_, 0)};
  }

 private:
  char* block_ = nullptr;
  std::size_t capacity_ = 0;
  std::size_t size_ = 0;
};

// read(2), retried while interrupted; -1 with errno set on failure.
ssize_t read_some(int fd, char* into, std::size_t count) noexcept {
  for (;;) {
    const ssize_t got = ::read(fd, into, count);
    if (got >= 0 || errno != EINTR) return got;
  }
}

}  // namespace

Result<OwnedText, FileReadError> read_whole_file(std::string_view path) noexcept {
  if (path.find('\0') != std::string_view::npos) {
    return failure(FileReadFailure::nul_in_path);
  }
  // The path views a zero-terminated text (OwnedText), so it goes to open() as it is.
  const FileDescriptor file(::open(path.data(), O_RDONLY | O_CLOEXEC));
  if (file.get() < 0) return os_error(errno);

  struct stat metadata {};
  const std::uint64_t expected = ::fstat(file.get(), &metadata) == 0 && metadata.st_size > 0
                                     ? static_cast<std::uint64_t>(metadata.st_size)
                                     : 0;
  if (expected > most_bytes) return failure(FileReadFailure::too_large);
  ContentBuffer content;
  if (!content.reserve(expected)) return failure(FileReadFailure::out_of_memory);

  // Devices, pipes and files that grow while they are read have no size to trust: the limit is
  // held on what is read, and the buffer never grows past it.
  for (;;) {
    if (content.full()) {
      // The size from the metadata is used up: look for more before growing (most files end
      // exactly there).
      std::array<char, 64> probe{};
      const ssize_t got = read_some(file.get(), probe.data(), probe.size());
      if (got < 0) return os_error(errno);
      if (got == 0) break;
      if (content.size() + static_cast<std::uint64_t>(got) > most_bytes) {
        return failure(FileReadFailure::too_large);
      }
      if (!content.grow(static_cast<std::size_t>(got), most_bytes)) {
        return failure(FileReadFailure::out_of_memory);
      }
      content.append(probe.data(), static_cast<std::size_t>(got));
      continue;
    }
    const ssize_t got = read_some(file.get(), content.free_space(), content.free_size());
    if (got < 0) return os_error(errno);
    if (got == 0) break;
    content.commit(static_cast<std::size_t>(got));
  }

  // Well-formed UTF-8 only: no overlong forms, surrogates, values above U+10FFFF or truncated
  // sequence at the end.
  if (!is_utf8(content.view().data(), content.view().size())) {
    return failure(FileReadFailure::invalid_utf8);
  }
  return std::move(content).finish();
}

FileReadMessage::FileReadMessage(const FileReadError& error) noexcept {
  switch (error.failure) {
    case FileReadFailure::os_error: {
      std::array<char, 256> buffer{};
      append(
          description_of(strerror_r(error.os_number, buffer.data(), buffer.size()), buffer.data()));
      append(" (os error ");
      append(Decimal(error.os_number).view());
      append(")");
      return;
    }
    case FileReadFailure::nul_in_path:
      append("file name contained an unexpected NUL byte");
      return;
    case FileReadFailure::out_of_memory:
      append("out of memory");
      return;
    case FileReadFailure::too_large:
      append(too_large);
      return;
    case FileReadFailure::invalid_utf8:
      append("stream did not contain valid UTF-8");
      return;
  }
}

// Cut at the buffer's end; no system's description comes near it.
void FileReadMessage::append(std::string_view part) noexcept {
  const std::size_t count = std::min(part.size(), text_.size() - size_);
  std::memcpy(text_.data() + size_, part.data(), count);
  size_ += count;
}

}  // namespace msgscan
