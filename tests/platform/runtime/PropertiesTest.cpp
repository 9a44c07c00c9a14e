/*
 * Checks the property system on a small set of option classes declared here. Each class lists its
 * properties in a static table that points at fields or at getters and setters; the tests look
 * entries up by name and use them to read, write, copy and describe objects. The class registry
 * makes objects from class names, and collections own ordered items whose class may vary. At the
 * end WriteFlat and ReadFlat combine all of this: they walk an options object into a map of texts
 * and build an equal one from it.
 */
#include <gtest/gtest.h>

#include "platform/runtime/Collection.h"
#include "platform/runtime/PropertyAccess.h"
#include "platform/runtime/ScopeGuard.h"
#include "platform/runtime/StringList.h"

namespace zub {

// A small options hierarchy with every kind of stored property.

enum class TLevel : uint8_t { lvSilent, lvError, lvWarning, lvDebug };
// Lists the enumerators in order of their ordinals. Text such as "lvWarning" and the number 2 lead
// to the same value, and 4, one past lvDebug, is out of range.
ZUB_ENUM_INFO(TLevel, lvSilent, lvError, lvWarning, lvDebug)

enum class TPart : uint8_t { ptFiles, ptFolders, ptLinks };
// In a set the ordinal is the bit number: ptFolders and ptLinks are bits 1 and 2, which makes the
// mask 0b110.
ZUB_ENUM_INFO(TPart, ptFiles, ptFolders, ptLinks)
using TParts = TEnumSet<TPart>;

// Serves as a sub-object in two ways: held by value in TBaseOptions and through a pointer that may
// be null in TTestOptions.
class TUpdateCheck : public TPersistent {
    ZUB_PERSISTENT(TUpdateCheck, TPersistent)
public:
    static const TPropertyTable& Properties()
    {
        // Built on the first call and kept from then on, so pointers to its entries stay valid and
        // can be compared.
        static const TPropertyTable table{
            Property<&TUpdateCheck::fLatest>(L"LatestOnlineVersion"),
            Property<&TUpdateCheck::fLastCheck>(L"LastAutomaticCheckForUpdate").AsDateTime(),
            Property<&TUpdateCheck::fAutomatic>(L"CheckForUpdatesAutomatically"),
        };
        return table;
    }
    // Starts at a value that no test assigns, so an untouched object can be told from one that was
    // copied into.
    double fLatest = -1;
    // To C++ this is a plain double; AsDateTime in the table is what turns the property's kind
    // into tkDateTime.
    double fLastCheck = 0;
    bool fAutomatic = true;
};

// Adds nothing but a class name of its own. That is enough to show whether an object keeps its
// exact class when it is held, stored and made again.
class TDailyUpdateCheck : public TUpdateCheck {
    ZUB_PERSISTENT(TDailyUpdateCheck, TUpdateCheck)
};

// The item class of TPatternList. Its Active property is the one here that declares a default
// value.
class TPattern : public TCollectionItem {
    ZUB_PERSISTENT(TPattern, TCollectionItem)
public:
    static const TPropertyTable& Properties()
    {
        static const TPropertyTable table{
            Property<&TPattern::fText>(L"Pattern"),
            Property<&TPattern::fActive>(L"Active").Default(true),
        };
        return table;
    }
    // The cast also accepts classes derived from TPattern, so a quoted pattern copies its text and
    // flag into a plain one. Any other source is left to the base class.
    void Assign(const TPersistent& pSource) override
    {
        if (const auto* source = dynamic_cast<const TPattern*>(&pSource)) {
            fText = source->fText;
            fActive = source->fActive;
        } else
            TCollectionItem::Assign(pSource);
    }
    std::wstring fText;
    bool fActive = true;
};

// Differs from TPattern in its class name alone, so that one list can hold items of two classes.
class TQuotedPattern : public TPattern {
    ZUB_PERSISTENT(TQuotedPattern, TPattern)
};

// The class information names TCollection as the parent, not the template the class derives from
// in C++.
class TPatternList : public TCollectionOf<TPattern> {
    ZUB_PERSISTENT(TPatternList, TCollection)
};

// The lower half of the options. Its table carries the marks that limit what happens to a
// property: read-only, public only, encrypted and not stored.
class TBaseOptions : public TPersistent {
    ZUB_PERSISTENT(TBaseOptions, TPersistent)
public:
    static const TPropertyTable& Properties()
    {
        // The order of the entries is the order in which the properties are listed, and therefore
        // the order in which WriteFlat and ReadFlat visit them.
        static const TPropertyTable table{
            Property<&TBaseOptions::fLevel>(L"MessageLevel"),
            Property<&TBaseOptions::fTag>(L"Tag"),
            ReadOnlyProperty<&TBaseOptions::fUpdate>(L"CheckForUpdateOptions"),
            Property<&TBaseOptions::MaximumThreads, &TBaseOptions::SetMaximumThreads>(L"MaximumThreads").PublicOnly(),
            Property<&TBaseOptions::fPassword>(L"Password").Encrypted(0x4D2),
            Property<&TBaseOptions::fName>(L"Name").NotStored(),
        };
        return table;
    }
    int MaximumThreads() const { return fMaximumThreads; }
    // Pulls a value outside the range to the nearest limit, so 100 becomes 32 and 0 becomes 1.
    // SetDecimals in TTestOptions raises instead; the tests depend on both behaviours.
    void SetMaximumThreads(int pValue) { fMaximumThreads = std::clamp(pValue, 1, 32); }

    TLevel fLevel = TLevel::lvSilent;
    int64_t fTag = 0;
    // Held by value and therefore read-only as a property: its contents can be changed through the
    // property, but the object cannot be replaced.
    TUpdateCheck fUpdate;
    std::wstring fPassword;
    std::wstring fName = L"GlobalOptions";

private:
    int fMaximumThreads = 8;
};

/// A string list that also has stored properties of its own.
class TPathList : public TStringList, public TPersistent {
    // Both bases matter: the property that holds this class answers GetStrings and GetObject
    // alike, and the lines and the Limit property travel separately. As class information counts
    // just the persistent side, the parent is TPersistent.
    ZUB_PERSISTENT(TPathList, TPersistent)
public:
    static const TPropertyTable& Properties()
    {
        static const TPropertyTable table{Property<&TPathList::fLimit>(L"Limit")};
        return table;
    }
    int fLimit = 10;
};

/// A mail transport reached through its interface, as the options hold it.
class ITransport {
public:
    // The type name that a property holding this interface reports.
    static constexpr std::wstring_view cInterfaceName = L"ITransport";
    // Lets an object be destroyed through a pointer to the interface.
    virtual ~ITransport() = default;
    virtual std::wstring Server() const = 0;
};

// Deriving from both sides is what lets a property typed as the interface still find a persistent
// object with a table behind it.
class TTransport : public TPersistent, public ITransport {
    ZUB_PERSISTENT(TTransport, TPersistent)
public:
    static const TPropertyTable& Properties()
    {
        static const TPropertyTable table{
            Property<&TTransport::fServer>(L"ServerAddress"),
            Property<&TTransport::fPort>(L"ServerPort"),
        };
        return table;
    }
    std::wstring Server() const override { return fServer; }
    std::wstring fServer;
    int fPort = 25;
};

// The upper half of the options, with a property for nearly every kind of type. Lookups see its
// table together with the one of TBaseOptions, and an entry here wins over one of the same name
// there.
class TTestOptions : public TBaseOptions {
    ZUB_PERSISTENT(TTestOptions, TBaseOptions)
public:
    static const TPropertyTable& Properties()
    {
        static const TPropertyTable table{
            Property<&TTestOptions::fIncludeFiles>(L"IncludeFiles"),
            Property<&TTestOptions::fParts>(L"Parts"),
            Property<&TTestOptions::fFolder>(L"LastFolder").Path(),
            Property<&TTestOptions::fHistoryCount>(L"HistoryCount").Deprecated(),
            Property<&TTestOptions::Decimals, &TTestOptions::SetDecimals>(L"Decimals"),
            Property<&TTestOptions::fSeparator>(L"Separator").StoredIf<&TTestOptions::SeparatorChanged>(),
            ReadOnlyProperty<&TTestOptions::fPatterns>(L"ExcludePatterns"),
            Property<&TTestOptions::fExtraCheck>(L"ExtraCheck"),
            Property<&TTestOptions::fDrives>(L"SearchDrives"),
            Property<&TTestOptions::fRecentPaths>(L"RecentPaths"),
            Property<&TTestOptions::fTransport>(L"Transport"),
            Property<&TTestOptions::Title, &TTestOptions::SetTitle>(L"Title"),
            Property<&TTestOptions::fColors>(L"ChartColors").PublicOnly(),
            // Redeclared: this class stores its own name.
            Property<&TTestOptions::fName>(L"Name"),
        };
        return table;
    }
    int Decimals() const { return fDecimals; }
    void SetDecimals(int pValue)
    {
        // The check comes before the assignment, so a refused value leaves the old one in place.
        if (pValue < 0 || pValue > 3)
            throw ERangeError(L"Decimals run from 0 to 3");
        fDecimals = pValue;
    }

    // Asked for each object when it is stored: a separator that still has its initial value is
    // left out.
    bool SeparatorChanged() const { return fSeparator != L';'; }
    // The view points into fTitle and is good only until the title changes or the object goes
    // away.
    std::wstring_view Title() const { return fTitle; }
    void SetTitle(std::wstring_view pTitle) { fTitle = pTitle; }

    bool fIncludeFiles = true;
    TParts fParts{TPart::ptFiles};
    std::wstring fFolder;
    int fHistoryCount = 15;
    wchar_t fSeparator = L';';
    TPatternList fPatterns;
    // Null at first. Reading a store makes the object, of the class named there, if that class is
    // registered and fits.
    std::unique_ptr<TUpdateCheck> fExtraCheck;
    TStringList fDrives{L"C:\\"};
    std::unique_ptr<TPathList> fRecentPaths = std::make_unique<TPathList>();
    // Held through the interface, so replacing it takes any persistent object that implements
    // ITransport and refuses others.
    std::shared_ptr<ITransport> fTransport = std::make_shared<TTransport>();
    TIntegerList fColors{0xF08C41, 0x41B4FC};

private:
    int fDecimals = 1;
    std::wstring fTitle = L"Brisklocate";
};

/// An unrelated class that shares a few property names.
class TForeignSettings : public TPersistent {
    // Shares names with TTestOptions but not the types behind them: text against Boolean, TPart
    // against TLevel, double against integer. Copying between the two therefore has to convert.
    ZUB_PERSISTENT(TForeignSettings, TPersistent)
public:
    static const TPropertyTable& Properties()
    {
        // The spelling "includefiles" and the unpublished Decimals test the matching of names.
        // Secret has a setter and no getter, which makes it write-only.
        static const TPropertyTable table{
            Property<&TForeignSettings::fIncludeFiles>(L"includefiles"),
            Property<&TForeignSettings::fLevel>(L"MessageLevel"),
            Property<&TForeignSettings::fDecimals>(L"Decimals").PublicOnly(),
            Property<&TForeignSettings::fColor>(L"Color"),
            Property<&TForeignSettings::SetSecret>(L"Secret"),
        };
        return table;
    }
    void SetSecret(std::wstring_view pSecret) { fSecret = pSecret; }

    std::wstring fSecret;
    std::wstring fIncludeFiles = L"False";
    // Ordinal 2, which arrives in a TLevel as lvWarning.
    TPart fLevel = TPart::ptLinks;
    double fDecimals = 3;
    int fColor = 0xFF;
};

// Turns a property list into names, so a failed comparison prints something readable instead of
// pointers.
std::vector<std::wstring> Names(const std::vector<const TPropertyInfo*>& pProperties)
{
    std::vector<std::wstring> names;
    for (const TPropertyInfo* property : pProperties)
        names.emplace_back(property->Name());
    return names;
}

TEST(PropertyTableTest, ChainsToTheBaseAndDeducesTypes)
{
    const TClassInfo& options = ClassInfoOf<TTestOptions>();
    EXPECT_EQ(options.Name(), L"TTestOptions");
    EXPECT_EQ(options.Parent(), &ClassInfoOf<TBaseOptions>());
    // Base properties come first. Name is listed once, at the place the base gave it, although the
    // derived class declares it again.
    const std::vector<std::wstring> published{
        L"MessageLevel", L"Tag",          L"CheckForUpdateOptions", L"Password",  L"Name",      L"IncludeFiles",
        L"Parts",        L"LastFolder",   L"HistoryCount",          L"Decimals",  L"Separator", L"ExcludePatterns",
        L"ExtraCheck",   L"SearchDrives", L"RecentPaths",           L"Transport", L"Title"};
    EXPECT_EQ(Names(PropertiesOf(options)), published);
    // The two extra ones are MaximumThreads and ChartColors, both marked as public only.
    EXPECT_EQ(PropertiesOf(options, TPropertyScope::psAll).size(), published.size() + 2);

    // None of these kinds is stated in the tables, which give just a member and a name; kind and
    // type name follow from the member's C++ type.
    const struct {
        const wchar_t* name;
        TTypeKind kind;
        const wchar_t* typeName;
    } cases[] = {
        {L"MessageLevel", TTypeKind::tkEnumeration, L"TLevel"},
        {L"Tag", TTypeKind::tkInt64, L"Int64"},
        {L"CheckForUpdateOptions", TTypeKind::tkClass, L"TUpdateCheck"},
        {L"Password", TTypeKind::tkString, L"string"},
        {L"IncludeFiles", TTypeKind::tkBoolean, L"Boolean"},
        {L"Parts", TTypeKind::tkSet, L"set of TPart"},
        {L"Decimals", TTypeKind::tkInteger, L"Integer"},
        {L"Separator", TTypeKind::tkChar, L"Char"},
        {L"ExcludePatterns", TTypeKind::tkCollection, L"TPatternList"},
        {L"ExtraCheck", TTypeKind::tkClass, L"TUpdateCheck"},
        {L"SearchDrives", TTypeKind::tkStringList, L"TStringList"},
        {L"RecentPaths", TTypeKind::tkStringList, L"TPathList"},
        {L"Transport", TTypeKind::tkInterface, L"ITransport"},
        {L"Title", TTypeKind::tkString, L"string"},
    };
    for (const auto& [name, kind, typeName] : cases) {
        const TPropertyInfo& property = GetProperty(options, name);
        EXPECT_EQ(property.Kind(), kind) << name;
        EXPECT_EQ(property.Type().Name(), typeName) << name;
    }
    EXPECT_EQ(GetProperty(ClassInfoOf<TUpdateCheck>(), L"LastAutomaticCheckForUpdate").Kind(), TTypeKind::tkDateTime);

    // The redeclared name is the derived entry, stored again; the base's own entry still says not stored.
    EXPECT_EQ(&GetProperty(options, L"name"), TTestOptions::Properties().Find(L"Name"));
    // The derived entry hides the base's NotStored mark for this class only; the table of
    // TBaseOptions itself is unchanged.
    EXPECT_TRUE(GetProperty(options, L"Name").IsStored());
    EXPECT_FALSE(GetProperty(ClassInfoOf<TBaseOptions>(), L"Name").IsStored());

    // A stored predicate is asked per object.
    TTestOptions object;
    // The same entry gives two answers below, because StoredIf looks at the object that is passed
    // in.
    const TPropertyInfo& separator = GetProperty(options, L"Separator");
    EXPECT_FALSE(separator.IsStored(object));
    object.fSeparator = L',';
    EXPECT_TRUE(separator.IsStored(object));
}

TEST(PropertyTableTest, CarriesAttributesAndDefaults)
{
    const TClassInfo& options = ClassInfoOf<TTestOptions>();
    const TPropertyInfo& password = GetProperty(options, L"Password");
    EXPECT_TRUE(password.Has(TPropertyFlag::pfEncrypted));
    EXPECT_EQ(password.EncryptionKey(), 0x4D2u);
    EXPECT_TRUE(GetProperty(options, L"LastFolder").Has(TPropertyFlag::pfPath));
    EXPECT_FALSE(GetProperty(options, L"LastFolder").Has(TPropertyFlag::pfPathReadOnly));
    EXPECT_TRUE(GetProperty(options, L"HistoryCount").Has(TPropertyFlag::pfDeprecated));
    EXPECT_FALSE(IsPublishedProperty(options, L"MaximumThreads"));
    // Not published is not the same as missing: the property can still be found by name, in any
    // case.
    EXPECT_TRUE(IsPublishedProperty(options, L"maximumthreads") == false && FindProperty(options, L"MaximumThreads"));
    EXPECT_TRUE(IsPublishedProperty(options, L"Decimals"));
    EXPECT_FALSE(FindProperty(options, L"Missing"));

    const auto& active = GetProperty(ClassInfoOf<TPattern>(), L"Active").DefaultValue();
    ASSERT_TRUE(active);
    EXPECT_EQ(active->ToString(), L"True");
    // The default is what the table declares, not the initial value of the field, so Tag has none
    // although it starts at 0.
    EXPECT_FALSE(GetProperty(options, L"Tag").DefaultValue());

    // Marks that make no sense for the type are refused when the table is built.
    EXPECT_THROW(Property<&TTestOptions::fHistoryCount>(L"X").Path(), EPropertyError);
    EXPECT_THROW(Property<&TTestOptions::fFolder>(L"X").AsDateTime(), EPropertyError);
    // "A" and "a" count as the same name because lookups ignore case, so one table may not hold
    // both.
    EXPECT_THROW(TPropertyTable({Property<&TTestOptions::fFolder>(L"A"), Property<&TTestOptions::fSeparator>(L"a")}),
                 EPropertyError);
}

TEST(PropertyAccessTest, ReadsAndWritesByName)
{
    TTestOptions options;
    SetPropertyValue(options, L"MessageLevel", L"lvWarning");
    // This is 2^53 + 1, the first whole number a double cannot hold. It stays exact only if the
    // text goes straight to a 64-bit integer.
    SetPropertyValue(options, L"Tag", L"9007199254740993");
    SetPropertyValue(options, L"includefiles", false);
    SetPropertyValue(options, L"Parts", L"[ptFolders,ptLinks]");
    SetPropertyValue(options, L"Decimals", 2);
    // Writing goes through the setter, so the clamp applies here as it would in a direct call.
    SetPropertyValue(options, L"MaximumThreads", 100);
    SetPropertyValue(options, L"Separator", L"|");
    SetPropertyValue(options, L"title", L"Search");
    EXPECT_EQ(options.fLevel, TLevel::lvWarning);
    EXPECT_EQ(options.fTag, 9007199254740993);
    EXPECT_FALSE(options.fIncludeFiles);
    EXPECT_EQ(options.fParts, (TParts{TPart::ptFolders, TPart::ptLinks}));
    EXPECT_EQ(options.Decimals(), 2);
    EXPECT_EQ(options.MaximumThreads(), 32) << "the setter clamps";
    EXPECT_EQ(options.fSeparator, L'|');
    EXPECT_EQ(options.Title(), L"Search");

    EXPECT_EQ(GetPropertyValue(options, L"MessageLevel").ToString(), L"lvWarning");
    // One value answers as name and as ordinal, since lvWarning is at position 2.
    EXPECT_EQ(GetPropertyValue(options, L"MessageLevel").AsInteger(), 2);
    EXPECT_EQ(GetPropertyValue(options, L"Parts").AsSetMask(), 0b110u);
    EXPECT_EQ(GetPropertyValue(options, L"Tag").AsString(), L"9007199254740993");
    // For an object the value holds its address: the options' own sub-object comes back, not a
    // copy.
    EXPECT_EQ(GetPropertyValue(options, L"CheckForUpdateOptions").AsObject(), &options.fUpdate);
}

TEST(PropertyAccessTest, BadValuesLeaveTheOldOne)
{
    TTestOptions options;
    // The flag separates two failures. Text that cannot be read as the property's type is a
    // conversion error; a readable value outside the limits is a range error. Of the latter, 4 is
    // past the last TLevel, 7 is refused by SetDecimals itself, and 2^33 does not even fit the
    // integer that the setter takes.
    const struct {
        const wchar_t* name;
        TValue value;
        bool outOfRange;
    } cases[] = {
        {L"Decimals", TValue(L"two"), false},
        {L"IncludeFiles", TValue(L"yes"), false},
        {L"MessageLevel", TValue(L"lvLoud"), false},
        {L"Parts", TValue(L"[ptFiles,ptDrives]"), false},
        {L"Separator", TValue(L"||"), false},
        {L"MessageLevel", TValue(4), true},
        {L"Decimals", TValue(7), true},
        {L"Decimals", TValue(int64_t{1} << 33), true},
    };
    for (const auto& [name, value, outOfRange] : cases) {
        if (outOfRange)
            EXPECT_THROW(SetPropertyValue(options, name, value), ERangeError) << name;
        else
            EXPECT_THROW(SetPropertyValue(options, name, value), EConvertError) << name;
    }
    // The object was shared by all the failed writes, so its initial values show that none of them
    // left a trace.
    EXPECT_EQ(options.Decimals(), 1);
    EXPECT_TRUE(options.fIncludeFiles);
    EXPECT_EQ(options.fLevel, TLevel::lvSilent);
    EXPECT_EQ(options.fParts, TParts{TPart::ptFiles});
    EXPECT_EQ(options.fSeparator, L';');

    // Four different causes end in a property error here: an unknown name, a target that cannot be
    // replaced, a list read as a simple value, and a property without a getter.
    EXPECT_THROW(SetPropertyValue(options, L"NoSuchOption", 1), EPropertyError);
    EXPECT_THROW(SetPropertyValue(options, L"CheckForUpdateOptions", TValue()), EPropertyError);
    EXPECT_THROW(GetPropertyValue(options, L"SearchDrives"), EPropertyError);
    TForeignSettings foreign;
    SetPropertyValue(foreign, L"Secret", L"s3cret");
    EXPECT_EQ(foreign.fSecret, L"s3cret");
    EXPECT_FALSE(GetProperty(foreign.ClassType(), L"Secret").IsReadable());
    EXPECT_THROW(GetPropertyValue(foreign, L"Secret"), EPropertyError);
    TUpdateCheck other;
    // An entry works through members of its own class, so it has to refuse an object of an
    // unrelated one before touching it.
    EXPECT_THROW(GetProperty(options.ClassType(), L"Decimals").GetValue(other), EPropertyError);
    EXPECT_THROW(GetProperty(options.ClassType(), L"Decimals").SetValue(other, 1), EPropertyError);
}

TEST(PropertyAccessTest, ReachesAndReplacesObjects)
{
    TTestOptions options;
    const TClassInfo& type = options.ClassType();
    EXPECT_EQ(GetProperty(type, L"CheckForUpdateOptions").GetObject(options), &options.fUpdate);
    EXPECT_EQ(GetProperty(type, L"ExcludePatterns").GetObject(options), &options.fPatterns);
    EXPECT_FALSE(GetProperty(type, L"CheckForUpdateOptions").IsWritable()) << "an object held by value stays";

    const TPropertyInfo& extra = GetProperty(type, L"ExtraCheck");
    EXPECT_EQ(extra.GetObject(options), nullptr);
    // Ownership passes to the property. A derived object is welcome, since the field is a pointer
    // to the base class TUpdateCheck.
    extra.SetObject(options, std::make_unique<TDailyUpdateCheck>());
    ASSERT_TRUE(options.fExtraCheck);
    EXPECT_EQ(options.fExtraCheck->ClassName(), L"TDailyUpdateCheck");
    // An object of another class is refused and the held one stays.
    EXPECT_THROW(extra.SetObject(options, std::make_unique<TPattern>()), EConvertError);
    EXPECT_EQ(options.fExtraCheck->ClassName(), L"TDailyUpdateCheck");
    // Null is a valid value for a property that holds a pointer: it destroys the held object and
    // leaves the property empty.
    extra.SetObject(options, nullptr);
    EXPECT_FALSE(options.fExtraCheck);
    EXPECT_THROW(GetProperty(type, L"CheckForUpdateOptions").SetObject(options, std::make_unique<TUpdateCheck>()),
                 EPropertyError);

    const TPropertyInfo& drives = GetProperty(type, L"SearchDrives");
    // Lists are handed out by address, so changes through the pointer reach the options directly.
    EXPECT_EQ(drives.GetStrings(options), &options.fDrives);
    EXPECT_FALSE(drives.HoldsObject()) << "a plain string list is no persistent object";
    EXPECT_FALSE(drives.IsWritable());
    const TPropertyInfo& colors = GetProperty(type, L"ChartColors");
    EXPECT_EQ(colors.Kind(), TTypeKind::tkIntegerList);
    EXPECT_EQ(colors.GetIntegers(options), &options.fColors);
    // Asking for the wrong kind gives null instead of an exception. WriteFlat and ReadFlat count
    // on that when they try GetStrings on each property.
    EXPECT_EQ(colors.GetStrings(options), nullptr);
    const TPropertyInfo& recent = GetProperty(type, L"RecentPaths");
    EXPECT_EQ(recent.GetStrings(options), options.fRecentPaths.get());
    // Asserted and not merely expected, because the next line dereferences the pointer.
    ASSERT_EQ(recent.GetObject(options), options.fRecentPaths.get());
    EXPECT_EQ(GetPropertyValue(*recent.GetObject(options), L"Limit").AsInteger(), 10);
    EXPECT_EQ(recent.Type().Class(), &ClassInfoOf<TPathList>());

    // An interface property reaches the persistent object behind it, and takes only objects that implement it.
    const TPropertyInfo& transport = GetProperty(type, L"Transport");
    // The cast goes sideways, from the interface to the persistent base of the same object.
    EXPECT_EQ(transport.GetObject(options), dynamic_cast<TPersistent*>(options.fTransport.get()));
    auto replacement = std::make_unique<TTransport>();
    replacement->fServer = L"mail.brisklocate.example";
    transport.SetObject(options, std::move(replacement));
    EXPECT_EQ(options.fTransport->Server(), L"mail.brisklocate.example");
    // TUpdateCheck is persistent but does not implement ITransport. The transport set before must
    // survive the refusal.
    EXPECT_THROW(transport.SetObject(options, std::make_unique<TUpdateCheck>()), EConvertError);
    EXPECT_EQ(options.fTransport->Server(), L"mail.brisklocate.example");
}

TEST(ClassRegistryTest, MakesRegisteredClassesByName)
{
    TClassRegistry::Register<TUpdateCheck>();
    TClassRegistry::Register<TDailyUpdateCheck>();
    // Registering the same class a second time is accepted and changes nothing.
    TClassRegistry::Register<TDailyUpdateCheck>();
    // The registry outlives the test, and a class left behind could change what later tests find.
    // The guard cleans up even when an assertion ends the test early.
    const TScopeGuard cleanUp([] {
        TClassRegistry::Unregister(ClassInfoOf<TUpdateCheck>());
        TClassRegistry::Unregister(ClassInfoOf<TDailyUpdateCheck>());
    });

    const TClassInfo& daily = TClassRegistry::Get(L"tdailyupdatecheck");
    EXPECT_EQ(&daily, &ClassInfoOf<TDailyUpdateCheck>());
    EXPECT_EQ(daily.Create()->ClassName(), L"TDailyUpdateCheck");
    EXPECT_TRUE(daily.InheritsFrom(ClassInfoOf<TUpdateCheck>()));
    EXPECT_FALSE(ClassInfoOf<TUpdateCheck>().InheritsFrom(daily));
    // The lookup succeeds when the named class is the given one or derives from it; the reverse
    // question on the next line gives null.
    EXPECT_EQ(TClassRegistry::FindDerived(L"TDailyUpdateCheck", ClassInfoOf<TUpdateCheck>()), &daily);
    EXPECT_EQ(TClassRegistry::FindDerived(L"TUpdateCheck", daily), nullptr);
    EXPECT_EQ(TClassRegistry::Find(L"TPattern"), nullptr);
    try {
        TClassRegistry::Get(L"TNoSuchClass");
        ADD_FAILURE() << "the class is unknown";
    } catch (const EClassNotFound& error) {
        EXPECT_EQ(error.Message(), L"Class TNoSuchClass not found");
    }
    EXPECT_FALSE(ClassInfoOf<TCollection>().IsCreatable());
    // A class that cannot be created is refused at registration, so it cannot fail later when an
    // object of it is asked for.
    EXPECT_THROW(TClassRegistry::Register<TCollection>(), EClassError);
    const TDailyUpdateCheck check;
    EXPECT_TRUE(check.InheritsFrom<TUpdateCheck>());
    EXPECT_FALSE(check.InheritsFrom<TPattern>());
}

TEST(CollectionTest, OwnsOrdersAndCopiesItems)
{
    TPatternList list;
    list.Add().fText = L"*.tmp";
    list.Add(ClassInfoOf<TQuotedPattern>()).fText = L"\"a b\"";
    // Goes in front of both others, so the order is now *.log, *.tmp and "a b".
    list.Insert(0).fText = L"*.log";
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list.Item(1).fText, L"*.tmp");
    EXPECT_EQ(list.Item(2).ClassName(), L"TQuotedPattern");
    EXPECT_EQ(list.Item(2).Collection(), &list);
    EXPECT_EQ(list.Item(2).Index(), 2);
    // Moves the item instead of exchanging two: the quoted one goes to the front, and *.log and
    // *.tmp each step back by one.
    list.Item(2).SetIndex(0);
    EXPECT_EQ(list.Item(0).fText, L"\"a b\"");

    EXPECT_THROW(list.Add(ClassInfoOf<TUpdateCheck>()), EClassError);
    EXPECT_THROW(list.Item(3), EListError);
    // With three items, 5 lies beyond the end of the list.
    EXPECT_THROW(list.Insert(5), EListError);

    TPatternList copy;
    copy.Add().fText = L"old";
    // Replaces what the target held, so "old" is gone. The items are made anew in their own
    // classes and belong to the copy, which is why clearing the source later does no harm.
    copy.Assign(list);
    ASSERT_EQ(copy.Count(), 3);
    EXPECT_EQ(copy.Item(0).ClassName(), L"TQuotedPattern");
    EXPECT_EQ(copy.Item(2).fText, L"*.tmp");
    EXPECT_EQ(copy.Item(2).Collection(), &copy);

    list.Delete(0);
    EXPECT_EQ(list.Count(), 2);
    // An index is the item's current place, so deleting the first item moves the next one to 0.
    EXPECT_EQ(list.Item(0).Index(), 0);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);

    // Assign from a class it does not know fails and keeps the items.
    TUpdateCheck check;
    EXPECT_THROW(copy.Assign(check), EConvertError);
    EXPECT_EQ(copy.Count(), 3);
    try {
        check.Assign(copy);
    } catch (const EConvertError& error) {
        EXPECT_EQ(error.Message(), L"Cannot assign a TPatternList to a TUpdateCheck.");
    }
}

TEST(AssignPropertiesTest, CopiesByNameAcrossClasses)
{
    TTestOptions source;
    source.fLevel = TLevel::lvDebug;
    source.fTag = -5;
    source.fIncludeFiles = false;
    source.fParts = TParts{TPart::ptLinks};
    source.SetDecimals(3);
    source.SetMaximumThreads(4);
    source.fUpdate.fLatest = 2.5;
    source.fUpdate.fLastCheck = 45000.25;
    // The downcast is valid because a new TTestOptions starts with a TTransport behind the
    // interface.
    static_cast<TTransport&>(*source.fTransport).fServer = L"smtp.brisklocate.example";

    TTestOptions target;
    const int matched = AssignProperties(target, source);
    // The result counts matched properties, not changed ones. Between two objects of the same
    // class every published property matches, even one that still has its initial value or holds a
    // null pointer.
    EXPECT_EQ(matched, static_cast<int>(PropertiesOf(target.ClassType()).size()));
    EXPECT_EQ(target.fLevel, TLevel::lvDebug);
    EXPECT_EQ(target.fTag, -5);
    EXPECT_FALSE(target.fIncludeFiles);
    EXPECT_EQ(target.fParts, source.fParts);
    EXPECT_EQ(target.Decimals(), 3);
    EXPECT_EQ(target.MaximumThreads(), 8) << "public-only properties are not copied";
    EXPECT_EQ(target.fUpdate.fLatest, 2.5) << "sub-objects are copied into";
    EXPECT_EQ(target.fUpdate.fLastCheck, 45000.25);
    EXPECT_EQ(target.fTransport->Server(), L"smtp.brisklocate.example") << "and objects behind interfaces";
    // The two still have separate transports: the contents were copied and the shared pointer was
    // not, so a later change to one leaves the other alone.
    EXPECT_NE(target.fTransport, source.fTransport);

    // An unrelated class: names match ignoring case and in any visibility; values convert; enumerations go
    // by ordinal.
    TForeignSettings foreign;
    TTestOptions fromForeign;
    // The three are IncludeFiles, MessageLevel and Decimals. Color and Secret have no counterpart
    // in the options.
    EXPECT_EQ(AssignProperties(fromForeign, foreign), 3);
    EXPECT_FALSE(fromForeign.fIncludeFiles);
    EXPECT_EQ(fromForeign.fLevel, TLevel::lvWarning);
    // The double 3.0 goes through SetDecimals, so the limit of 0 to 3 holds for copied values too.
    EXPECT_EQ(fromForeign.Decimals(), 3);

    // Back again: the write-only Secret cannot be read and is left out; Decimals is not published there.
    fromForeign.fLevel = TLevel::lvError;
    // IncludeFiles and MessageLevel remain. The target's published properties decide what is
    // copied, whereas the source is searched in any visibility, which is why Decimals matched
    // above and does not here.
    EXPECT_EQ(AssignProperties(foreign, fromForeign), 2);
    // lvError has ordinal 1, and so has ptFolders.
    EXPECT_EQ(foreign.fLevel, TPart::ptFolders);
    EXPECT_EQ(foreign.fDecimals, 3);

    TUpdateCheck unrelated;
    // The classes have no property name in common, so nothing matches and nothing is written; that
    // is no error.
    EXPECT_EQ(AssignProperties(unrelated, foreign), 0);
    EXPECT_EQ(unrelated.fLatest, -1);
}

// A flat store (section path and value name to text) filled and read the way a serializer on this machinery
// walks objects: stored published properties, objects in child sections named by their class, collections as
// numbered items, absent objects made by their registered class name.
using TFlatStore = std::map<std::wstring, std::wstring>;

// Writes the object's class name and then each property that may be stored, calling itself for
// objects within it. Simple values become text under section, backslash and property name;
// sub-objects use that key as their own section. Lists and objects must not reach GetValue, which
// raises for them.
void WriteFlat(TPersistent& pObject, TFlatStore& pStore, const std::wstring& pSection)
{
    // Lets ReadFlat make an object that is absent on its side. "Type" is thereby taken: a property
    // of that name would overwrite this entry.
    pStore[pSection + L"\\Type"] = pObject.ClassName();
    for (const TPropertyInfo* property : PropertiesOf(pObject.ClassType())) {
        const std::wstring key = pSection + L"\\" + std::wstring(property->Name());
        // Tested first, since the steps below read the property: a write-only one would raise
        // there.
        if (!property->IsReadable() || !property->IsStored(pObject) || property->Has(TPropertyFlag::pfDeprecated))
            continue;
        if (const TStringList* strings = property->GetStrings(pObject))
            pStore[key] = strings->CommaText();
        // A string list of a derived class also stores its own properties.
        if (property->HoldsObject()) {
            // May be null, as ExtraCheck is at first. Then nothing is written, and the missing
            // Type entry tells ReadFlat that there was no object.
            TPersistent* child = property->GetObject(pObject);
            if (auto* collection = dynamic_cast<TCollection*>(child))
                for (int i = 0; i < collection->Count(); ++i)
                    WriteFlat(collection->Item(i), pStore, key + L"\\CollectionItem" + std::to_wstring(i));
            else if (child)
                WriteFlat(*child, pStore, key);
        } else if (!property->Type().IsObject())
            pStore[key] = property->GetValue(pObject).ToString();
    }
}

// Walks the properties of the object that is being filled, not the entries of the store. Entries
// without a property are ignored, and properties without an entry keep the value they have, so the
// target should start out with its defaults.
void ReadFlat(TPersistent& pObject, const TFlatStore& pStore, const std::wstring& pSection)
{
    for (const TPropertyInfo* property : PropertiesOf(pObject.ClassType())) {
        const std::wstring key = pSection + L"\\" + std::wstring(property->Name());
        const auto value = pStore.find(key);
        // No early exit after this: a TPathList has its lines read here and its own properties
        // further down, as a persistent object.
        if (TStringList* strings = property->GetStrings(pObject); strings && value != pStore.end())
            strings->SetCommaText(value->second);
        if (property->HoldsObject()) {
            TPersistent* child = property->GetObject(pObject);
            const auto type = pStore.find(key + L"\\Type");
            // An object is made only if none is there yet, the store names a class, the property
            // can be replaced and its type has class information. An existing object is filled in
            // place instead, so its address stays the same.
            if (!child && type != pStore.end() && property->IsWritable() && property->Type().Class()) {
                // The stored name must belong to a registered class that is or derives from the
                // declared one. Otherwise this is null, the property stays empty and its entries
                // are skipped.
                if (const TClassInfo* made = TClassRegistry::FindDerived(type->second, *property->Type().Class())) {
                    property->SetObject(pObject, made->Create());
                    // Ownership went to the property with SetObject, so the pointer for the next
                    // steps is fetched from there.
                    child = property->GetObject(pObject);
                }
            }
            if (auto* collection = dynamic_cast<TCollection*>(child)) {
                // Items are appended below, so without this they would follow those already
                // present. It also empties the list when the store has no items for it.
                collection->Clear();
                for (int i = 0;; ++i) {
                    const std::wstring item = key + L"\\CollectionItem" + std::to_wstring(i);
                    const auto itemType = pStore.find(item + L"\\Type");
                    // The list has no stored length; the first number without a Type entry marks
                    // its end.
                    if (itemType == pStore.end())
                        break;
                    const TClassInfo* itemClass =
                        TClassRegistry::FindDerived(itemType->second, collection->ItemClass());
                    // An item whose class is not registered is still read, as the collection's
                    // default item class. Only its exact class is lost, not its properties.
                    ReadFlat(itemClass ? collection->Add(*itemClass) : collection->Add(), pStore, item);
                }
            } else if (child)
                ReadFlat(*child, pStore, key);
        } else if (value != pStore.end() && property->IsWritable() && !property->Type().IsObject())
            property->SetValue(pObject, value->second);
    }
}

TEST(PropertyWalkTest, StoresAndRestoresAWholeOptionsObject)
{
    TClassRegistry::Register<TUpdateCheck>();
    TClassRegistry::Register<TDailyUpdateCheck>();
    // TPattern stays unregistered, so the plain item takes the fallback in ReadFlat, and the
    // quoted one shows that a registered class is restored exactly.
    TClassRegistry::Register<TQuotedPattern>();
    const TScopeGuard cleanUp([] {
        TClassRegistry::Unregister(ClassInfoOf<TUpdateCheck>());
        TClassRegistry::Unregister(ClassInfoOf<TDailyUpdateCheck>());
        TClassRegistry::Unregister(ClassInfoOf<TQuotedPattern>());
    });

    TTestOptions saved;
    saved.fLevel = TLevel::lvDebug;
    saved.fTag = int64_t{1} << 40;
    saved.fIncludeFiles = false;
    saved.fParts = TParts{TPart::ptFolders, TPart::ptLinks};
    saved.fFolder = L"C:\\Users\\Ann";
    // Differs from the initial 15 so that the check after loading can tell whether this deprecated
    // property was skipped.
    saved.fHistoryCount = 30;
    saved.SetDecimals(0);
    saved.fUpdate.fLastCheck = 45000.75;
    saved.fPatterns.Add().fText = L"*.tmp";
    // Turns off a flag that is on by default; a restored item with the flag off must have got it
    // from the store.
    saved.fPatterns.Add(ClassInfoOf<TQuotedPattern>()).fActive = false;
    saved.fExtraCheck = std::make_unique<TDailyUpdateCheck>();
    saved.fExtraCheck->fLatest = 2.03;
    saved.fDrives.SetCommaText(L"C:\\,D:\\");
    saved.fRecentPaths->fLimit = 4;
    // Set although it is public only: the walk covers published properties, so the loaded object
    // must still have 8.
    saved.SetMaximumThreads(2);

    TFlatStore store;
    WriteFlat(saved, store, L"GlobalOptions");
    EXPECT_EQ(store.at(L"GlobalOptions\\MessageLevel"), L"lvDebug");
    // The class of the object that is held is stored, not the declared class TUpdateCheck. Loading
    // needs this to make the derived one.
    EXPECT_EQ(store.at(L"GlobalOptions\\ExtraCheck\\Type"), L"TDailyUpdateCheck");
    EXPECT_FALSE(store.contains(L"GlobalOptions\\HistoryCount")) << "deprecated";
    EXPECT_FALSE(store.contains(L"GlobalOptions\\MaximumThreads")) << "public only";
    EXPECT_FALSE(store.contains(L"GlobalOptions\\Separator")) << "stored only when changed";

    // A fresh object holds the initial values, so whatever differs from them below has come out of
    // the store.
    TTestOptions loaded;
    ReadFlat(loaded, store, L"GlobalOptions");
    EXPECT_EQ(loaded.fLevel, TLevel::lvDebug);
    EXPECT_EQ(loaded.fTag, int64_t{1} << 40);
    EXPECT_FALSE(loaded.fIncludeFiles);
    EXPECT_EQ(loaded.fParts, saved.fParts);
    EXPECT_EQ(loaded.fFolder, saved.fFolder);
    EXPECT_EQ(loaded.fHistoryCount, 15);
    EXPECT_EQ(loaded.Decimals(), 0);
    EXPECT_EQ(loaded.fUpdate.fLastCheck, 45000.75);
    ASSERT_EQ(loaded.fPatterns.Count(), 2);
    EXPECT_EQ(loaded.fPatterns.Item(0).fText, L"*.tmp");
    EXPECT_EQ(loaded.fPatterns.Item(1).ClassName(), L"TQuotedPattern");
    EXPECT_FALSE(loaded.fPatterns.Item(1).fActive);
    // Asserted because the next lines dereference the pointer, which is null until ReadFlat has
    // made the object.
    ASSERT_TRUE(loaded.fExtraCheck);
    EXPECT_EQ(loaded.fExtraCheck->ClassName(), L"TDailyUpdateCheck");
    EXPECT_EQ(loaded.fExtraCheck->fLatest, 2.03);
    EXPECT_EQ(loaded.fDrives.CommaText(), L"C:\\,D:\\");
    EXPECT_EQ(loaded.fRecentPaths->fLimit, 4);
    EXPECT_EQ(loaded.MaximumThreads(), 8);

    // A stored class name that is not registered, or not of the declared class, makes no object.
    for (const wchar_t* className : {L"TPattern", L"TQuotedPattern"}) {
        // TPattern is not registered at all, while TQuotedPattern is but does not derive from
        // TUpdateCheck. Both must leave the pointer null, each for its own reason.
        store[L"GlobalOptions\\ExtraCheck\\Type"] = className;
        TTestOptions refused;
        ReadFlat(refused, store, L"GlobalOptions");
        EXPECT_FALSE(refused.fExtraCheck) << className;
    }
}

} // namespace zub
