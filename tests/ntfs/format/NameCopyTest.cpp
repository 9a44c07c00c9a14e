/*
 * Checks the two ways of copying a name: raw bytes between buffers at any small misalignment, and
 * into a string that is used again and again. The first compares the whole target buffer after
 * each copy, the second the string's text and length.
 */
#include "ntfs/format/NameCopy.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace zub {
namespace {

TEST(NameCopyTest, CopiesEveryLengthAtEveryAlignmentAndNothingBeyond)
{
    // The longest copy ends at 2 + 520 = 522, which leaves a margin in which a write beyond the
    // end shows up.
    std::array<unsigned char, 600> source;
    for (size_t i = 0; i < source.size(); ++i)
        source[i] = static_cast<unsigned char>(i * 7 + 1);
    for (size_t from = 0; from < 3; ++from)
        for (size_t to = 0; to < 3; ++to)
            for (size_t bytes = 0; bytes <= 520; ++bytes) {
                std::array<unsigned char, 600> target{};
                CopyNameBytes(target.data() + to, source.data() + from, bytes);
                for (size_t i = 0; i < target.size(); ++i) {
                    const bool inside = i >= to && i < to + bytes;
                    ASSERT_EQ(target[i], inside ? source[i - to + from] : 0)
                        << bytes << " bytes from offset " << from << " to offset " << to << ", byte " << i;
                }
            }
}

TEST(NameCopyTest, AStringTakesTheNamesLengthWhetherItGrowsOrShrinks)
{
    // Past the room a string has in itself, and back below it: the length is always the name's.
    const std::u16string names[] = {u"",
                                    u"a",
                                    u"$MFT",
                                    u"$LogFile",
                                    u"a name of twenty-one",
                                    u"$Bitmap",
                                    std::u16string(255, u'x'),
                                    u"x.txt",
                                    u"Lebenslauf 2024.docx",
                                    u""};
    // One string serves all the names, so a length left from the 255-character name would show at
    // the next, shorter one.
    std::u16string target;
    for (const std::u16string& name : names) {
        CopyNameInto(target, name);
        EXPECT_EQ(target, name);
        EXPECT_EQ(target.size(), name.size());
    }
}

} // namespace
} // namespace zub
