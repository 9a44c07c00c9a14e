/*
 * Checks the variant type and the automation objects built on it. The first half converts variants
 * between kinds and sends them through the system's VARIANT and back. The second half calls real
 * COM objects by member name, with variants as arguments and results, and checks which exception
 * stands for which failure.
 */
#include <gtest/gtest.h>

#include "platform/runtime/DispatchObject.h"
#include "platform/runtime/OleVariant.h"

namespace zub {

TEST(OleVariantTest, ConvertsBetweenKinds)
{
    using enum TVariantKind;
    // An empty variant converts to the zero value of the kind asked for, while Null raises in
    // AsInteger and AsString; ToString is the lenient way and gives an empty text for Null.
    const TOleVariant empty;
    EXPECT_EQ(empty.AsInteger(), 0);
    EXPECT_EQ(empty.AsString(), L"");
    EXPECT_FALSE(empty.AsBoolean());

    // True becomes -1, the value that VARIANT_TRUE has in automation.
    EXPECT_EQ(TOleVariant(true).AsInteger(), -1);
    EXPECT_EQ(TOleVariant(true).AsString(), L"True");
    EXPECT_EQ(TOleVariant(L" 42 ").AsInteger(), 42);
    EXPECT_EQ(TOleVariant(L"9000000000").AsInt64(), 9000000000LL);
    EXPECT_EQ(TOleVariant(L"2.5").AsDouble(), 2.5);
    EXPECT_EQ(TOleVariant(L"2.5").AsInteger(), 2); // halves go to the even neighbour
    EXPECT_EQ(TOleVariant(3.5).AsInteger(), 4);
    EXPECT_TRUE(TOleVariant(L"true").AsBoolean());
    EXPECT_FALSE(TOleVariant(L"0").AsBoolean());
    EXPECT_EQ(TOleVariant(int64_t{-7}).AsString(), L"-7");
    EXPECT_EQ(TOleVariant(2.5).AsString(), L"2.5");
    EXPECT_EQ(TOleVariant::FromDate(45000.5).AsDouble(), 45000.5);
    EXPECT_EQ(TOleVariant::FromDate(45000.5).Kind(), vkDate);

    // What does not convert raises, naming both kinds; numbers too large overflow.
    const struct {
        TOleVariant value;
        std::function<void(const TOleVariant&)> convert;
    } failures[] = {
        {TOleVariant::Null(), [](const TOleVariant& v) { v.AsInteger(); }},
        {TOleVariant::Null(), [](const TOleVariant& v) { v.AsString(); }},
        {TOleVariant(L"abc"), [](const TOleVariant& v) { v.AsDouble(); }},
        {TOleVariant(L"abc"), [](const TOleVariant& v) { v.AsBoolean(); }},
        {TOleVariant(L"abc"), [](const TOleVariant& v) { v.AsDispatch(); }},
    };
    for (const auto& [value, convert] : failures)
        EXPECT_THROW(convert(value), EVariantTypeCastError) << std::wstring(value.KindName());
    try {
        TOleVariant(L"abc").AsInt64();
        FAIL();
    } catch (const EVariantTypeCastError& error) {
        // The message names Double although AsInt64 was called: that is the target kind reported
        // when text fails to convert to a whole number.
        EXPECT_EQ(error.Message(), L"Could not convert variant of type (String) into type (Double)");
    }
    // 2^40 is a valid 64-bit value but does not fit the 32 bits of AsInteger, so this is an
    // overflow and not a failed cast.
    EXPECT_THROW(TOleVariant(int64_t{1} << 40).AsInteger(), EVariantOverflowError);
    EXPECT_THROW(TOleVariant(1e30).AsInt64(), EVariantOverflowError);
    EXPECT_EQ(TOleVariant::Null().ToString(), L"");
}

TEST(OleVariantTest, RoundTripsThroughVariant)
{
    const TOleVariant values[] = {TOleVariant(),
                                  TOleVariant::Null(),
                                  TOleVariant(false),
                                  TOleVariant(-5),
                                  TOleVariant(int64_t{1} << 40),
                                  TOleVariant(0.125),
                                  TOleVariant::FromDate(1.5),
                                  TOleVariant(L"Grüße\0x"),
                                  TOleVariant(std::wstring())};
    for (const TOleVariant& value : values) {
        VARIANT raw;
        // ToVariant gets an initialised VARIANT, and VariantClear below releases what it put
        // there, such as the string of a text value.
        VariantInit(&raw);
        value.ToVariant(raw);
        EXPECT_EQ(TOleVariant::FromVariant(raw), value) << std::wstring(value.KindName());
        VariantClear(&raw);
    }

    // Kinds of the system that come in as the nearest kind here.
    VARIANT raw;
    VariantInit(&raw);
    V_VT(&raw) = VT_UI4;
    // Read as a signed 32-bit number this would be -1; it has to widen to 64 bits to stay
    // 4294967295.
    V_UI4(&raw) = 0xFFFFFFFFu;
    EXPECT_EQ(TOleVariant::FromVariant(raw), TOleVariant(int64_t{0xFFFFFFFF}));
    V_VT(&raw) = VT_UI1;
    V_UI1(&raw) = 200;
    EXPECT_EQ(TOleVariant::FromVariant(raw), TOleVariant(200));
    V_VT(&raw) = VT_CY;
    // Currency is an integer scaled by 10000, so 12345 stands for 1.2345.
    V_CY(&raw).int64 = 12345;
    EXPECT_EQ(TOleVariant::FromVariant(raw), TOleVariant(1.2345));
    LONG target = 77;
    V_VT(&raw) = VT_I4 | VT_BYREF;
    // The variant holds just the address, so the local must outlive the conversion. None of the
    // kinds set by hand here owns memory, which is why no VariantClear follows.
    V_I4REF(&raw) = &target;
    EXPECT_EQ(TOleVariant::FromVariant(raw), TOleVariant(77));
    V_VT(&raw) = VT_ERROR;
    // This code is how automation marks an omitted argument; it carries no value and so has no
    // nearest kind.
    V_ERROR(&raw) = DISP_E_PARAMNOTFOUND;
    EXPECT_THROW(TOleVariant::FromVariant(raw), EVariantTypeCastError);
}

TEST(DispatchObjectTest, CallsGetsAndPutsByName)
{
    const TDispatchObject dictionary = TDispatchObject::Create(L"Scripting.Dictionary");
    dictionary.Call(L"Add", {L"a", 1});
    dictionary.Call(L"Add", {L"b", L"text"});
    EXPECT_EQ(dictionary.Get(L"Count").AsInteger(), 2);
    EXPECT_EQ(dictionary.Get(L"Item", {L"b"}).AsString(), L"text");
    // The new value comes first and the index after it: this sets the item "a" to 5.
    dictionary.Put(L"Item", 5, {L"a"});
    EXPECT_EQ(dictionary.Get(L"Item", {L"a"}), TOleVariant(5));
    EXPECT_TRUE(dictionary.Call(L"Exists", {L"b"}).AsBoolean());
    EXPECT_FALSE(dictionary.Call(L"Exists", {L"c"}).AsBoolean());

    // A failure that the object reports, and a name it does not know.
    EXPECT_THROW(dictionary.Call(L"Add", {L"a", 2}), EOleException);
    // An unknown name fails when it is looked up, before any call takes place, and so gets a
    // message of its own that quotes the name.
    try {
        dictionary.Call(L"NoSuchMethod");
        FAIL();
    } catch (const EComError& error) {
        EXPECT_EQ(error.Message(), L"Method 'NoSuchMethod' not supported by automation object");
    }
    // A default-constructed object holds no automation object, and calling it raises instead of
    // crashing.
    EXPECT_THROW(TDispatchObject().Call(L"Add"), EComError);
    EXPECT_THROW(TDispatchObject::Create(L"No.Such.Class"), EComError);
}

TEST(DispatchObjectTest, FollowsObjectsReturnedByProperties)
{
    const TDispatchObject document = TDispatchObject::Create(L"Msxml2.DOMDocument.6.0");
    document.Put(L"async", false);
    ASSERT_TRUE(document.Call(L"loadXML", {L"<root a='1'><child>x</child></root>"}).AsBoolean());
    // GetObject wraps the returned interface, so its members can be reached by name in the same
    // way.
    const TDispatchObject root = document.GetObject(L"documentElement");
    EXPECT_EQ(root.Get(L"nodeName").AsString(), L"root");
    EXPECT_EQ(root.Call(L"getAttribute", {L"a"}).AsString(), L"1");
    EXPECT_EQ(document.Call(L"selectSingleNode", {L"/root/child"}).AsDispatch() != nullptr, true);
    // nodeName is text, so there is no object to wrap and the cast error comes through.
    EXPECT_THROW(root.GetObject(L"nodeName"), EVariantTypeCastError);
}

} // namespace zub
