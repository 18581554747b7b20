// Real catalogues: every member comes back, at the position of its value's opening quote.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "parser/entries.h"

namespace msgscan {
namespace {

const std::filesystem::path corpus_dir = MSGSCAN_CORPUS_DIR;

// A file that cannot be opened gives an empty string instead of an error, so a missing catalogue
// shows up as a wrong member count.
std::string read_file(const std::filesystem::path& path) {
  // Binary mode keeps CR LF pairs as stored; a translated line end would shift the byte offsets
  // checked below.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

struct CorpusFile {
  const char* path;
  std::size_t members;
};

// Member counts as JSON parsers see them.
constexpr CorpusFile corpus_files[] = {
    {"jellyfin-web/en-us.json", 1946},
    {"jellyfin-web/ar.json", 1946},
    {"jellyfin-web/he.json", 1907},
    {"jellyfin-web/ta.json", 1868},
    {"jellyfin-web/zh-cn.json", 1946},
    {"uptime-kuma/en.json", 1611},
    {"uptime-kuma/ar.json", 846},
    {"uptime-kuma/fa.json", 1216},
    {"uptime-kuma/th-TH.json", 1126},
    {"rocket-chat-react-native/en.json", 1051},
    {"rocket-chat-react-native/ar.json", 684},
    {"rocket-chat-react-native/hi-IN.json", 945},
    {"rocket-chat-react-native/zh-CN.json", 675},
};

TEST(Corpus, EveryMemberAtItsValuesOpeningQuote) {
  if (!std::filesystem::exists(corpus_dir)) GTEST_SKIP() << "no corpus at " << corpus_dir;
  for (const auto& file : corpus_files) {
    const std::string text = read_file(corpus_dir / file.path);
    // Element n - 1 holds the offset at which line n begins, found here without the scanner so
    // that its positions are checked independently.
    std::vector<std::size_t> line_starts = {0};
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '\n') line_starts.push_back(i + 1);
    }
    std::size_t count = 0;
    auto cursor = open_document(text);
    while (has_more(cursor)) {
      const auto entry = recognise_entry(cursor);
      // A refused entry ends the loop early, and the count after it then falls short.
      if (!entry) break;
      ++count;
      ASSERT_LE(entry->line, line_starts.size()) << file.path;
      const std::size_t at = line_starts[entry->line - 1] + entry->col - 1;
      ASSERT_EQ(text[at], '"') << file.path << ":" << entry->line << ":" << entry->col;
      // Comparing pointers, not contents, proves that the value is a view into the text.
      EXPECT_EQ(entry->value.data(), text.data() + at + 1) << file.path;
      // The key as written, then only blanks and the colon up to the value's quote.
      const std::size_t key_at = static_cast<std::size_t>(entry->key.data() - text.data());
      ASSERT_EQ(text[key_at - 1], '"');
      std::string between =
          text.substr(key_at + entry->key.size(), at - key_at - entry->key.size());
      // Only spaces are dropped, so a tab or line feed around the colon would fail the comparison.
      std::erase(between, ' ');
      EXPECT_EQ(between, "\":") << file.path << ": " << entry->key;
    }
    EXPECT_EQ(count, file.members) << file.path;
  }
}

}  // namespace
}  // namespace msgscan
