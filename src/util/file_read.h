#pragma once
// Reading a whole file into one validated UTF-8 text.
//
// The buffer is reserved at the size the file's metadata gives and grown only if the file turns
// out longer. The content must be well-formed UTF-8 (checked over the whole of it once it is read;
// a read error is reported first). Content beyond 4 GiB - 1 bytes, which 32-bit columns cannot
// address, fails before more than the limit is held: at once when the metadata gives a larger
// size, on the first byte past it otherwise (devices, pipes, files that grow). The file is closed
// on every way out. No binding in here: a failure is a FileReadError, which each binding turns
// into its own error with the message that file_read_message gives.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "util/owned_text.h"
#include "util/result.h"

namespace msgscan {

enum class FileReadFailure : std::uint8_t {
  os_error,       // a call to the system failed; FileReadError::os_number says why
  nul_in_path,    // the path holds a zero byte, which no system call can take
  out_of_memory,  // the buffer for the content could not be had
  too_large,      // the content is longer than 4 GiB - 1 bytes
  invalid_utf8,   // the content is not well-formed UTF-8
};

struct FileReadError {
  FileReadFailure failure = FileReadFailure::os_error;
  int os_number = 0;  // errno, for os_error
};

// `path` is used as bytes; a relative path is resolved against the current directory.
Result<OwnedText, FileReadError> read_whole_file(std::string_view path) noexcept;

// The message of an error, as the module has always given it: the system's description of the
// error number followed by " (os error N)", "file name contained an unexpected NUL byte", "out of
// memory", "stream did not contain valid UTF-8", or the 4 GiB - 1 limit by name.
class FileReadMessage {
 public:
  explicit FileReadMessage(const FileReadError& error) noexcept;
  std::string_view view() const noexcept { return {text_.data(), size_}; }

 private:
  void append(std::string_view part) noexcept;
  std::array<char, 320> text_{};
  std::size_t size_ = 0;
};

}  // namespace msgscan
