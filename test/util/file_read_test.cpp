// The core's file reading without any binding: each failure as its own value, and the message a
// binding shows for it.
#include "util/file_read.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <string_view>

namespace msgscan {
namespace {

class TempFile {
 public:
  // mkstemp overwrites the six X's of path_ in place with the name it picked, so path() gives the
  // real file once the constructor ends.
  explicit TempFile(std::string_view content) {
    const int fd = ::mkstemp(path_.data());
    EXPECT_GE(fd, 0);
    EXPECT_EQ(::write(fd, content.data(), content.size()), static_cast<ssize_t>(content.size()));
    ::close(fd);
  }
  // A copy would share the path, and the first destructor to run would remove the file under the
  // other.
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  ~TempFile() { std::remove(path_.c_str()); }
  const std::string& path() const { return path_; }

 private:
  std::string path_ = "/tmp/msgscan-file-read-XXXXXX";
};

TEST(FileRead, ReadsTheWholeContentZeroTerminated) {
  // The explicit length 15 keeps the NUL and what follows it: 10 bytes of JSON, 1 NUL and 4 of
  // tail. Built from the bare literal, the string would stop at 10.
  const std::string content("{\"a\":\"\xC3\xA9\"}\0tail", 15);
  const TempFile file(content);
  Result<OwnedText, FileReadError> read = read_whole_file(file.path());
  ASSERT_TRUE(read.ok());
  EXPECT_EQ(read.value().view(), content);
  EXPECT_EQ(read.value().c_str()[content.size()], '\0');
}

TEST(FileRead, EachFailureIsItsOwnValueWithTheModulesMessage) {
  // 0xC3 opens a two-byte sequence, but the quote after it is no continuation byte. 0xC0 0xAF
  // below is a two-byte spelling of '/', which UTF-8 forbids because one byte is enough.
  const TempFile invalid("{\"a\":\"\xC3\"}");
  const TempFile overlong("\xC0\xAF");
  struct Case {
    std::string path;
    FileReadFailure failure;
    int os_number;
    std::string_view message;
  };
  const Case cases[] = {
      {"/nonexistent/msgscan", FileReadFailure::os_error, ENOENT,
       "No such file or directory (os error 2)"},
      {"/", FileReadFailure::os_error, EISDIR, "Is a directory (os error 21)"},
      {std::string("a\0b", 3), FileReadFailure::nul_in_path, 0,
       "file name contained an unexpected NUL byte"},
      {invalid.path(), FileReadFailure::invalid_utf8, 0, "stream did not contain valid UTF-8"},
      {overlong.path(), FileReadFailure::invalid_utf8, 0, "stream did not contain valid UTF-8"},
  };
  for (const Case& c : cases) {
    Result<OwnedText, FileReadError> read = read_whole_file(c.path);
    ASSERT_FALSE(read.ok()) << c.path;
    EXPECT_EQ(read.error().failure, c.failure) << c.path;
    EXPECT_EQ(read.error().os_number, c.os_number) << c.path;
    EXPECT_EQ(FileReadMessage(read.error()).view(), c.message) << c.path;
  }
}

TEST(FileRead, FixedMessagesNameTheirCause) {
  // Both errors are built by hand, so the test needs neither exhausted memory nor a file of 4 GiB.
  EXPECT_EQ(FileReadMessage({FileReadFailure::out_of_memory}).view(), "out of memory");
  EXPECT_EQ(FileReadMessage({FileReadFailure::too_large}).view(),
            "file is larger than 4294967295 bytes (4 GiB - 1), the most whose positions 32-bit "
            "lines and columns can give");
}

}  // namespace
}  // namespace msgscan
