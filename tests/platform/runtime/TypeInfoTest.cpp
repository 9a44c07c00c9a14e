/*
 * Checks the runtime type descriptions and the variant value built on them, from enum names up to
 * conversions. Two enums and a small record get their descriptions from the macros and the name
 * constant below, and the tests look them up through EnumInfo and TypeInfoOf. The set tests rely
 * on the enum's range, and the value tests rely on both, since ConvertTo takes a type description
 * as its target. Accepted and refused conversions stand in tables, so a new case is one more row.
 */
#include <gtest/gtest.h>

#include "platform/runtime/TypeErrors.h"
#include "platform/runtime/Value.h"

namespace zub {

enum class TShade : uint8_t { shNone, shLight, shDark };
ZUB_ENUM_INFO(TShade, shNone, shLight, shDark)
using TShades = TEnumSet<TShade>;

// Has as many members as TShade, so a value of this type is in range for TShade by number. Only
// the type can be the reason when its conversion is refused.
enum class TOtherShade : uint8_t { osFirst, osSecond, osThird };
ZUB_ENUM_INFO(TOtherShade, osFirst, osSecond, osThird)

struct TStamp {
    // This constant supplies the name the type description reports. It differs from the C++ name
    // TStamp, which shows that the constant wins.
    static constexpr std::wstring_view cTypeName = L"TZubFileTime";
    uint64_t fTicks = 0;
};

TEST(EnumInfoTest, NamesMembersAndGuardsTheRange)
{
    const TEnumInfo& info = EnumInfo<TShade>();
    EXPECT_EQ(info.Name(), L"TShade");
    EXPECT_EQ(info.Count(), 3);
    EXPECT_EQ(info.MaxValue(), 2);
    EXPECT_EQ(EnumName(TShade::shDark), L"shDark");
    EXPECT_EQ(EnumFromName<TShade>(L"SHLIGHT"), TShade::shLight);
    EXPECT_FALSE(EnumFromName<TShade>(L"shMedium"));
    // The enum has a fixed underlying type of uint8_t, so casting 7 is well defined although the
    // members stop at 2. The lookup itself has to reject the number.
    try {
        (void)EnumName(static_cast<TShade>(7));
        FAIL() << "no member for 7";
    } catch (const EInvalidEnumArgumentException& error) {
        EXPECT_EQ(error.Message(), L"Invalid enum argument: value");
    }
    // The macro's text of a long list, wrapped over lines, still gives clean names.
    EXPECT_EQ(EnumName(TTypeKind::tkSet), L"tkSet");
    EXPECT_EQ(EnumName(TTypeKind::tkRecord), L"tkRecord");
}

TEST(EnumSetTest, MasksTextsAndBadInput)
{
    const TShades shades{TShade::shNone, TShade::shDark};
    // Each member sets the bit of its ordinal: shNone is bit 0 and shDark is bit 2, which gives
    // 101 in binary, or 5. That is why the text "5" parses to the same set below.
    EXPECT_EQ(shades.Mask(), 0b101u);
    EXPECT_EQ(shades.ToString(), L"[shNone,shDark]");
    EXPECT_EQ(shades.ToString(false), L"shNone,shDark");
    // Blanks, letter case and the order of the members make no difference when parsing.
    EXPECT_EQ(TShades::Parse(L" [ shdark , shNone ] "), shades);
    EXPECT_EQ(TShades::Parse(L"5"), shades);
    EXPECT_EQ(TShades::Parse(L"[]"), TShades());
    EXPECT_EQ((shades - TShades{TShade::shNone}).Members(), std::vector{TShade::shDark});
    EXPECT_EQ(TShades::All().Count(), 3);
    // Bit 3 would be a fourth member, but the enum ends at ordinal 2. An unknown number is a range
    // error, while an unknown name is a conversion error.
    EXPECT_THROW(TShades::FromMask(0b1000), ERangeError);
    EXPECT_THROW(TShades::Parse(L"[shDark,shPurple]"), EConvertError);
    EXPECT_THROW(TShades::Parse(L"8"), ERangeError);
}

TEST(TypeInfoTest, DeducesKindsAndNames)
{
    // The rows hold references, so the descriptions must outlive the table. Names are the ones the
    // runtime reports, such as Cardinal for uint32_t, and not the C++ spellings.
    const struct {
        const TTypeInfo& type;
        TTypeKind kind;
        const wchar_t* name;
    } cases[] = {
        {TypeInfoOf<bool>(), TTypeKind::tkBoolean, L"Boolean"},
        {TypeInfoOf<int32_t>(), TTypeKind::tkInteger, L"Integer"},
        {TypeInfoOf<uint32_t>(), TTypeKind::tkInteger, L"Cardinal"},
        {TypeInfoOf<uint8_t>(), TTypeKind::tkInteger, L"Byte"},
        {TypeInfoOf<int64_t>(), TTypeKind::tkInt64, L"Int64"},
        {TypeInfoOf<double>(), TTypeKind::tkFloat, L"Double"},
        {TypeInfoOf<wchar_t>(), TTypeKind::tkChar, L"Char"},
        {TypeInfoOf<std::wstring>(), TTypeKind::tkString, L"string"},
        {TypeInfoOf<TShade>(), TTypeKind::tkEnumeration, L"TShade"},
        {TypeInfoOf<TShades>(), TTypeKind::tkSet, L"set of TShade"},
        {TypeInfoOf<std::unique_ptr<TPersistent>>(), TTypeKind::tkClass, L"TPersistent"},
        {TypeInfoOf<TStringList*>(), TTypeKind::tkStringList, L"TStringList"},
        {TypeInfoOf<TStamp>(), TTypeKind::tkRecord, L"TZubFileTime"},
        {DateTimeTypeInfo(), TTypeKind::tkDateTime, L"TDateTime"},
    };
    for (const auto& [type, kind, name] : cases) {
        EXPECT_EQ(type.Kind(), kind) << name;
        EXPECT_EQ(type.Name(), name);
    }
    EXPECT_EQ(TypeInfoOf<uint8_t>().MaxValue(), 255);
    // Compares addresses: the enum and the set over it share one description object.
    EXPECT_EQ(TypeInfoOf<TShade>().Enum(), &EnumInfo<TShade>());
    EXPECT_EQ(TypeInfoOf<TShades>().Enum(), &EnumInfo<TShade>());
}

TEST(ValueTest, ConvertsByTheTable)
{
    // Each row gives a source, a target type and the text of the result. Blanks around a number
    // are ignored, "$" marks hexadecimal ($FF is 255), and a float becomes an integer when it has
    // no fraction. A number converted to a set is read as a mask, so 3 gives the members of bits 0
    // and 1. An empty value turns into zero or an empty text, and the half in 45000.5 is noon.
    const struct {
        TValue value;
        const TTypeInfo& target;
        const wchar_t* text;
    } cases[] = {
        {TValue(L" 42 "), TypeInfoOf<int32_t>(), L"42"},
        {TValue(L"$FF"), TypeInfoOf<int64_t>(), L"255"},
        {TValue(int64_t{1} << 40), TypeInfoOf<std::wstring>(), L"1099511627776"},
        {TValue(3.0), TypeInfoOf<int32_t>(), L"3"},
        {TValue(7), TypeInfoOf<double>(), L"7"},
        {TValue(1.0 / 3), TypeInfoOf<std::wstring>(), L"0.333333333333333"},
        {TValue(L"2.5e3"), TypeInfoOf<double>(), L"2500"},
        {TValue(L"true"), TypeInfoOf<bool>(), L"True"},
        {TValue(0), TypeInfoOf<bool>(), L"False"},
        {TValue(L"shlight"), TypeInfoOf<TShade>(), L"shLight"},
        {TValue(2), TypeInfoOf<TShade>(), L"shDark"},
        {TValue(TShade::shDark), TypeInfoOf<int32_t>(), L"2"},
        {TValue(L"[shLight]"), TypeInfoOf<TShades>(), L"[shLight]"},
        {TValue(3), TypeInfoOf<TShades>(), L"[shNone,shLight]"},
        {TValue(L"x"), TypeInfoOf<wchar_t>(), L"x"},
        {TValue(), TypeInfoOf<int32_t>(), L"0"},
        {TValue(), TypeInfoOf<std::wstring>(), L""},
        {TValue::FromDateTime(45000.5), TypeInfoOf<std::wstring>(), L"2023-03-15 12:00:00"},
        {TValue::FromRecord(TStamp{}), TypeInfoOf<std::wstring>(), L"TZubFileTime"},
    };
    for (const auto& [value, target, text] : cases) {
        const TValue converted = value.ConvertTo(target);
        // Identity of the description is checked as well as the text, because 42 prints alike as
        // several integer types.
        EXPECT_EQ(converted.TypeInfo(), &target) << text;
        EXPECT_EQ(converted.ToString(), text);
    }
}

TEST(ValueTest, RefusesWhatDoesNotConvert)
{
    // The flag separates two kinds of refusal. Text or types that make no sense for the target
    // raise EConvertError, and so does 2.5 for an integer, as its fraction would be lost. A number
    // that is well formed but does not fit raises ERangeError, such as 300 for a byte that ends at
    // 255.
    const struct {
        TValue value;
        const TTypeInfo& target;
        bool outOfRange;
    } cases[] = {
        {TValue(L"abc"), TypeInfoOf<int32_t>(), false},
        {TValue(L"12abc"), TypeInfoOf<int64_t>(), false},
        {TValue(L"1,5"), TypeInfoOf<double>(), false},
        {TValue(L"maybe"), TypeInfoOf<bool>(), false},
        {TValue(L"shMedium"), TypeInfoOf<TShade>(), false},
        {TValue(L"xy"), TypeInfoOf<wchar_t>(), false},
        {TValue(2.5), TypeInfoOf<int32_t>(), false},
        {TValue(TOtherShade::osSecond), TypeInfoOf<TShade>(), false},
        {TValue(L"1"), TypeInfoOf<std::unique_ptr<TPersistent>>(), false},
        {TValue(int64_t{1} << 40), TypeInfoOf<int32_t>(), true},
        {TValue(300), TypeInfoOf<uint8_t>(), true},
        {TValue(-1), TypeInfoOf<uint32_t>(), true},
        {TValue(3), TypeInfoOf<TShade>(), true},
        {TValue(8), TypeInfoOf<TShades>(), true},
    };
    for (const auto& [value, target, outOfRange] : cases) {
        // Names source and target in the failure message, since the rows are otherwise hard to
        // tell apart.
        const std::wstring what = value.ToString() + L" to " + target.Name();
        if (outOfRange)
            EXPECT_THROW(value.ConvertTo(target), ERangeError) << what;
        else
            EXPECT_THROW(value.ConvertTo(target), EConvertError) << what;
    }
    try {
        TValue(L"abc").AsInteger();
        ADD_FAILURE() << "letters are no integer";
    } catch (const EConvertError& error) {
        EXPECT_EQ(error.Message(), L"'abc' is not a valid integer value");
    }
}

TEST(ValueTest, ReadsBackTypedAndComparesByPayload)
{
    EXPECT_EQ(TValue(L"shDark").As<TShade>(), TShade::shDark);
    EXPECT_EQ(TValue(5).As<TShades>(), (TShades{TShade::shNone, TShade::shDark}));
    EXPECT_EQ(TValue(L"-9").AsInt64(), -9);
    EXPECT_EQ(TValue(TShade::shLight), TValue(TShade::shLight));
    // Equal numbers held as different integer types do not compare equal.
    EXPECT_FALSE(TValue(1) == TValue(int64_t{1}));
    // The object lives on the stack and is wrapped by several temporary values, so a value made
    // from a plain pointer must not delete it.
    TPersistent object;
    EXPECT_EQ(TValue(&object).AsObject(), &object);
    EXPECT_EQ(TValue(&object).ToString(), L"TPersistent");
    EXPECT_THROW(TValue(3).AsObject(), EConvertError);
}

} // namespace zub
