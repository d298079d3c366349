#include "platform/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

#include "machine/key_buffer.h"

namespace korvald {
namespace {

using Kind = KeyEvent::Kind;

std::string scanKey(int code) {
  return std::string{'\0', static_cast<char>(code)};
}

// Everything a PC keyboard can put in the game's type-ahead queue: one character (any code
// but 0), or "\0" and the scan code of a key without a character.
bool gameCanReceive(const std::string& key) {
  static const std::set<int> scans = [] {
    std::set<int> codes = {15, 71, 72, 73, 75, 77, 152, 153, 155, 157};
    // Alt+letters by keyboard row, F-keys plain, shifted, with Ctrl and with Alt, cursor keys
    // with Ctrl and Alt, Alt+digits, F11 and F12 in every form.
    for (const auto& [first, last] : {std::pair{16, 25},
                                      {30, 38},
                                      {44, 50},
                                      {59, 68},
                                      {79, 141},
                                      {145, 147},
                                      {151, 151},
                                      {159, 163}}) {
      for (int code = first; code <= last; ++code) codes.insert(code);
    }
    codes.erase(114);  // Ctrl+PrtSc: no terminal sends it
    return codes;
  }();
  if (key.size() == 1) return key[0] != '\0';
  return key.size() == 2 && key[0] == '\0' && scans.count(static_cast<unsigned char>(key[1]));
}

std::vector<KeyEvent> decodeInPieces(std::string_view bytes, const std::vector<std::size_t>& cuts) {
  KeyDecoder decoder;
  std::vector<KeyEvent> events;
  std::size_t from = 0;
  for (const std::size_t cut : cuts) {
    decoder.feed(bytes.substr(from, cut - from), 0, events);
    from = cut;
  }
  decoder.feed(bytes.substr(from), 0, events);
  decoder.expire(KeyDecoder::kEscapeWaitNanoseconds, events);
  return events;
}

std::vector<std::string> keysOf(const std::vector<KeyEvent>& events) {
  std::vector<std::string> keys;
  for (const auto& event : events) {
    keys.push_back(event.kind == Kind::Key ? event.key
                                           : (event.kind == Kind::Break ? "<break>" : "<suspend>"));
  }
  return keys;
}

struct Case {
  const char* name;
  std::string bytes;
  std::vector<std::string> keys;
};

const std::vector<Case>& cases() {
  static const std::vector<Case> table = {
      // Characters and the keys with a character.
      {"printable", "aZ 6~", {"a", "Z", " ", "6", "~"}},
      {"enter as CR and as LF", "\r|\n", {"\r", "|", "\r"}},
      {"CR LF is one Enter", "\r\n\r", {"\r", "\r"}},
      {"backspace both ways", std::string("\x7f\x08"), {"\b", "\b"}},
      {"tab", "\t", {"\t"}},
      {"other control keys keep their code", "\x01\x11", {"\x01", "\x11"}},
      {"ctrl+space is nothing", std::string("a\0b", 3), {"a", "b"}},
      {"ctrl+c and ctrl+z", "\x03x\x1a", {"<break>", "x", "<suspend>"}},
      // CSI forms.
      {"arrows", "\x1b[A\x1b[B\x1b[C\x1b[D", {scanKey(72), scanKey(80), scanKey(77), scanKey(75)}},
      {"home and end",
       "\x1b[H\x1b[F\x1b[1~\x1b[7~\x1b[4~\x1b[8~",
       {scanKey(71), scanKey(79), scanKey(71), scanKey(71), scanKey(79), scanKey(79)}},
      {"insert delete page up page down",
       "\x1b[2~\x1b[3~\x1b[5~\x1b[6~",
       {scanKey(82), scanKey(83), scanKey(73), scanKey(81)}},
      {"function keys with tilde",
       "\x1b[11~\x1b[12~\x1b[13~\x1b[14~\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~\x1b[23~"
       "\x1b[24~",
       {scanKey(59), scanKey(60), scanKey(61), scanKey(62), scanKey(63), scanKey(64), scanKey(65),
        scanKey(66), scanKey(67), scanKey(68), scanKey(133), scanKey(134)}},
      // With modifiers, the PC's code for the combination (xterm's 2 Shift, 3 Alt, 5 Ctrl).
      {"ctrl with cursor keys",
       "\x1b[1;5D\x1b[1;5C\x1b[1;5A\x1b[1;5B\x1b[1;5H\x1b[1;5F\x1b[5;5~\x1b[6;5~\x1b[2;5~"
       "\x1b[3;5~",
       {scanKey(115), scanKey(116), scanKey(141), scanKey(145), scanKey(119), scanKey(117),
        scanKey(132), scanKey(118), scanKey(146), scanKey(147)}},
      {"alt with cursor keys",
       "\x1b[1;3H\x1b[1;3A\x1b[5;3~\x1b[1;3D\x1b[1;3C\x1b[1;3F\x1b[1;3B\x1b[6;3~\x1b[2;3~"
       "\x1b[3;3~",
       {scanKey(151), scanKey(152), scanKey(153), scanKey(155), scanKey(157), scanKey(159),
        scanKey(160), scanKey(161), scanKey(162), scanKey(163)}},
      {"shift with a cursor key is the key itself",
       "\x1b[1;2A\x1b[6;2~",
       {scanKey(72), scanKey(81)}},
      {"shift ctrl alt with F1 F10 F11 F12",
       "\x1b[1;2P\x1b[21;2~\x1b[1;5P\x1b[21;5~\x1b[1;3P\x1b[21;3~\x1b[23;2~\x1b[24;5~"
       "\x1b[23;3~\x1b[24;3~",
       {scanKey(84), scanKey(93), scanKey(94), scanKey(103), scanKey(104), scanKey(113),
        scanKey(135), scanKey(138), scanKey(139), scanKey(140)}},
      {"modifier in ss3 form, old and new", "\x1bO5P\x1bO1;2Q", {scanKey(94), scanKey(85)}},
      {"combinations without a PC code give no key",
       "\x1b[1;6D\x1b[1;7A\x1b[5;4~\x1b[1;9P\x1b[1;5;1A",
       {}},
      {"linux console F1..F5", "\x1b[[A\x1b[[E", {scanKey(59), scanKey(63)}},
      // SS3 forms.
      {"ss3 arrows and home end",
       "\x1bOA\x1bOB\x1bOC\x1bOD\x1bOH\x1bOF",
       {scanKey(72), scanKey(80), scanKey(77), scanKey(75), scanKey(71), scanKey(79)}},
      {"ss3 F1..F4",
       "\x1bOP\x1bOQ\x1bOR\x1bOS",
       {scanKey(59), scanKey(60), scanKey(61), scanKey(62)}},
      {"application keypad digits", "\x1bOt\x1bOv\x1bOM", {"4", "6", "\r"}},
      // Sequences no key of the game's comes from are dropped whole.
      {"unknown tilde number", "\x1b[99~x", {"x"}},
      {"unknown final byte", "\x1b[5Xy", {"y"}},
      {"private parameters (a mouse report)", "\x1b[<0;12;5Mz", {"z"}},
      {"cursor up by two is no key", "\x1b[2A", {}},
      {"intermediate byte", "\x1b[1 q", {}},
      {"huge parameter", "\x1b[" + std::string(40, '9') + "~k", {"k"}},
      // Esc and a character, as terminals send Alt with it.
      {"alt with letters of both cases",
       "\x1bq\x1bP\x1b"
       "a\x1bL\x1bz\x1bm",
       {scanKey(16), scanKey(25), scanKey(30), scanKey(38), scanKey(44), scanKey(50)}},
      {"alt with digits minus and equals",
       "\x1b"
       "1\x1b"
       "9\x1b"
       "0\x1b-\x1b=",
       {scanKey(120), scanKey(128), scanKey(129), scanKey(130), scanKey(131)}},
      {"alt with a character without a code", "\x1b/q", {"q"}},
      {"alt shift o once nothing follows", "\x1bO", {scanKey(24)}},
      {"shift tab", "\x1b[Z\x1b[1;2Z\x1b[1;5Z", {scanKey(15), scanKey(15)}},
      // A sequence cut short by a control byte loses itself, never the byte.
      {"ctrl+c inside a sequence", "\x1b[1\x03", {"<break>"}},
      {"escape restarts a sequence", "\x1b[1\x1b[B", {scanKey(80)}},
      {"esc then enter", "\x1b\r", {"\x1b", "\r"}},
      {"two escapes", "\x1b\x1b", {"\x1b", "\x1b"}},
      {"lone esc at the end", "\x1b", {"\x1b"}},
      {"incomplete sequence at the end", "\x1b[1;", {}},
      // UTF-8.
      {"utf-8 with a cp437 code", "\xc3\xa9\xe2\x95\x94\xc2\xa3", {"\x82", "\xc9", "\x9c"}},
      {"utf-8 without one", "\xe2\x82\xac\xf0\x9f\x98\x80.", {"."}},
      {"utf-8 for a control glyph is no key", "\xe2\x98\xba", {}},
      {"malformed utf-8",
       "\x80\xc0\xaf\xc3"
       "a\xed\xa0\x80\xff",
       {"a"}},
      {"incomplete utf-8 at the end", "\xe2\x95", {}},
  };
  return table;
}

TEST(KeyDecoder, DecodesEachSequenceWhole) {
  for (const auto& c : cases()) {
    EXPECT_EQ(keysOf(decodeInPieces(c.bytes, {})), c.keys) << c.name;
  }
}

TEST(KeyDecoder, DecodesTheSameSplitAnywhereAcrossReads) {
  for (const auto& c : cases()) {
    for (std::size_t cut = 1; cut < c.bytes.size(); ++cut) {
      EXPECT_EQ(keysOf(decodeInPieces(c.bytes, {cut})), c.keys) << c.name << " cut at " << cut;
    }
    std::vector<std::size_t> everyByte;
    for (std::size_t cut = 1; cut < c.bytes.size(); ++cut) everyByte.push_back(cut);
    EXPECT_EQ(keysOf(decodeInPieces(c.bytes, everyByte)), c.keys) << c.name << " byte by byte";
  }
}

// Without UTF-8 a byte from 0x80 on is no character the game can take, whatever the
// locale makes of it; 0x9B and 0x8F are the 8-bit CSI and SS3 some terminals send.
TEST(KeyDecoder, WithoutUtf8EightBitBytesGiveNoCharacters) {
  const Case eightBit[] = {
      {"latin-1 letters",
       "\xe9"
       "a\xa3",
       {"a"}},
      {"utf-8 read as bytes", "\xc3\xa9.", {"."}},
      {"8-bit CSI and SS3",
       "\x9b"
       "A\x8fP\x9b"
       "5;5~",
       {scanKey(72), scanKey(59), scanKey(132)}},
      {"other C1 bytes", "\x85\x90x\x9c", {"x"}},
  };
  for (const Case& c : eightBit) {
    KeyDecoder decoder(false);
    std::vector<KeyEvent> events;
    decoder.feed(c.bytes, 0, events);
    decoder.expire(KeyDecoder::kEscapeWaitNanoseconds, events);
    EXPECT_EQ(keysOf(events), c.keys) << c.name;
  }
  // No byte at all gives a key beyond ASCII.
  KeyDecoder decoder(false);
  std::vector<KeyEvent> events;
  std::string every;
  for (int byte = 0; byte < 256; ++byte) every += static_cast<char>(byte);
  decoder.feed(every, 0, events);
  for (const KeyEvent& event : events) {
    ASSERT_FALSE(event.key.empty() && event.kind == Kind::Key);
    if (event.key.size() == 1) {
      EXPECT_LT(static_cast<unsigned char>(event.key[0]), 0x80);
    }
  }
}

TEST(KeyDecoder, PageDownNeverReadsAsSix) {
  // Whatever follows the sequence, however it is split, its "6" stays inside it.
  const std::string pageDown = "\x1b[6~";
  for (std::size_t cut = 0; cut <= pageDown.size(); ++cut) {
    KeyDecoder decoder;
    std::vector<KeyEvent> events;
    decoder.feed(std::string_view(pageDown).substr(0, cut), 0, events);
    decoder.feed(std::string_view(pageDown).substr(cut), 1'000'000, events);
    decoder.expire(1'000'000'000, events);
    EXPECT_EQ(keysOf(events), std::vector<std::string>{scanKey(81)}) << cut;
  }
}

TEST(KeyDecoder, LoneEscWaitsBeforeItCounts) {
  constexpr std::int64_t wait = KeyDecoder::kEscapeWaitNanoseconds;
  KeyDecoder decoder;
  std::vector<KeyEvent> events;
  decoder.feed("\x1b", 1000, events);
  decoder.expire(1000 + wait - 1, events);
  EXPECT_TRUE(events.empty());
  EXPECT_TRUE(decoder.waiting());
  // The rest of a sequence just in time: one key.
  decoder.feed("[A", 1000 + wait - 1, events);
  EXPECT_EQ(keysOf(events), std::vector<std::string>{scanKey(72)});

  events.clear();
  decoder.feed("\x1b", 5000, events);
  decoder.expire(5000 + wait, events);
  EXPECT_EQ(keysOf(events), std::vector<std::string>{"\x1b"});
  EXPECT_FALSE(decoder.waiting());

  // Bytes that come too late after an Esc are keys of their own, even with no expire()
  // in between.
  events.clear();
  decoder.feed("\x1b", 0, events);
  decoder.feed("[A", wait, events);
  EXPECT_EQ(keysOf(events), (std::vector<std::string>{"\x1b", "[", "A"}));
}

TEST(KeyDecoder, ABurstFillsTheTypeAheadQueueAndTheRestIsLost) {
  KeyDecoder decoder;
  std::vector<KeyEvent> events;
  std::string burst;
  for (int n = 0; n < 40; ++n) burst += static_cast<char>('a' + n % 26);
  decoder.feed(burst, 0, events);
  KeyBuffer queue;
  for (const auto& event : events) queue.push(event.key);
  ASSERT_EQ(queue.size(), KeyBuffer::kCapacity);
  for (std::size_t n = 0; n < KeyBuffer::kCapacity; ++n) {
    EXPECT_EQ(queue.pop(), std::string(1, static_cast<char>('a' + n)));
  }
}

// Random bytes, biased towards the bytes sequences are made of, in random pieces, read by a
// player who takes keys now and then: the decoder must not crash, and only keys a PC could
// deliver may reach the queue, never more than it holds.
TEST(KeyDecoder, RandomInputYieldsOnlyKeysTheGameCanReceive) {
  std::mt19937 random(20261231);
  const std::string alphabet = "\x1b[O;0123456789~ABCDHFPQRSZ\r\n\x03\x1a\x7f";
  KeyDecoder decoder;
  KeyBuffer queue;
  std::vector<KeyEvent> events;
  std::int64_t now = 0;
  std::size_t keys = 0;
  for (int round = 0; round < 200'000; ++round) {
    std::string piece(std::uniform_int_distribution<std::size_t>(0, 12)(random), '\0');
    for (char& byte : piece) {
      byte = random() % 3 == 0 ? static_cast<char>(random() % 256)
                               : alphabet[random() % alphabet.size()];
    }
    now += std::uniform_int_distribution<std::int64_t>(0, 60'000'000)(random);
    events.clear();
    decoder.feed(piece, now, events);
    decoder.expire(now + 10'000'000, events);
    for (const auto& event : events) {
      if (event.kind != Kind::Key) {
        EXPECT_TRUE(event.key.empty());
        continue;
      }
      ASSERT_TRUE(gameCanReceive(event.key)) << "key of " << event.key.size() << " bytes";
      queue.push(event.key);
      ++keys;
    }
    ASSERT_LE(queue.size(), KeyBuffer::kCapacity);
    if (random() % 4 == 0) queue.pop();
  }
  EXPECT_GT(keys, 100'000u);  // the bias must not leave the decoder dropping everything
}

}  // namespace
}  // namespace korvald
