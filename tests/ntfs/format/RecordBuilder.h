// Builds NTFS FILE records byte by byte for the parser's tests: header, update sequence and attributes.
#pragma once

#include "ntfs/format/ByteView.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace zub::test {

// One entry of an attribute list: an attribute type and the record that holds the attribute.
struct TListEntry {
    uint32_t Type;
    uint64_t Reference;
};

// Each call appends a finished attribute and returns the builder, so calls can be chained.
// Attributes stand in the record in the order of the calls and are not sorted by type. Build only
// reads the collected state, so it can be called more than once.
class TRecordBuilder {
public:
    // The size should be a multiple of 512, since the update sequence protects one word per 512
    // bytes. Flag 1 means in use, and 3 means in use and a directory.
    explicit TRecordBuilder(uint32_t pSize = 1024, uint16_t pFlags = 1) : fSize(pSize), fFlags(pFlags) {}

    TRecordBuilder& StandardInformation(uint32_t pAttributes, uint64_t pTime = 0x01D0000000000000)
    {
        std::vector<uint8_t> value(0x48);
        // The four times differ by their offset, so a reader that mixes up two of them gets a
        // different value.
        for (size_t at : {0x00, 0x08, 0x10, 0x18})
            PutLittleEndian(std::span(value), at, pTime + at);
        PutLittleEndian(std::span(value), 0x20, pAttributes);
        return Resident(0x10, u"", value);
    }
    TRecordBuilder& FileName(uint64_t pParent, std::u16string_view pName, uint8_t pNamespace = 1, uint32_t pFlags = 0)
    {
        // The fixed part is 0x42 bytes and the name follows it. Its length is stored in one byte,
        // in UTF-16 units, so names go up to 255.
        std::vector<uint8_t> value(0x42 + pName.size() * 2);
        PutLittleEndian(std::span(value), 0x00, pParent);
        PutLittleEndian(std::span(value), 0x38, pFlags);
        value[0x40] = static_cast<uint8_t>(pName.size());
        value[0x41] = pNamespace;
        std::memcpy(value.data() + 0x42, pName.data(), pName.size() * 2);
        return Resident(0x30, u"", value);
    }
    TRecordBuilder& ResidentData(std::u16string_view pStream, size_t pLength)
    {
        // An empty stream name makes the unnamed data stream, the file's own content.
        return Resident(0x80, pStream, std::vector<uint8_t>(pLength, 0x61));
    }
    TRecordBuilder& AttributeList(const std::vector<TListEntry>& pEntries)
    {
        std::vector<uint8_t> value;
        for (const auto& entry : pEntries) {
            const size_t at = value.size();
            // Growing the vector fills the entry with zeros, so the fields not set below are zero.
            value.resize(at + 0x20);
            PutLittleEndian(std::span(value), at, entry.Type);
            PutLittleEndian(std::span(value), at + 4, uint16_t{0x20});
            PutLittleEndian(std::span(value), at + 0x10, entry.Reference);
        }
        return Resident(0x20, u"", value);
    }
    /// A non-resident attribute with the mapping pairs given as bytes (ending zero added).
    TRecordBuilder& NonResident(uint32_t pType, std::u16string_view pName, int64_t pFirstVcn, int64_t pLastVcn,
                                int64_t pDataSize, std::vector<uint8_t> pRuns, uint8_t pCompressionUnit = 0,
                                int64_t pCompressedSize = 0)
    {
        // The compressed size at 0x40 exists only with a compression unit; without one the header
        // ends there.
        const size_t header = pCompressionUnit ? 0x48 : 0x40;
        const size_t nameAt = header;
        // Rounded up to a multiple of 8: a header of 0x40 and a name of three units end at 70, so
        // the runs start at 72.
        const size_t runsAt = (nameAt + pName.size() * 2 + 7) / 8 * 8;
        pRuns.push_back(0);
        std::vector<uint8_t> bytes((runsAt + pRuns.size() + 7) / 8 * 8);
        auto span = std::span(bytes);
        PutLittleEndian(span, 0x00, pType);
        PutLittleEndian(span, 0x04, static_cast<uint32_t>(bytes.size()));
        bytes[0x08] = 1;
        bytes[0x09] = static_cast<uint8_t>(pName.size());
        PutLittleEndian(span, 0x0A, static_cast<uint16_t>(nameAt));
        PutLittleEndian(span, 0x10, pFirstVcn);
        PutLittleEndian(span, 0x18, pLastVcn);
        PutLittleEndian(span, 0x20, static_cast<uint16_t>(runsAt));
        bytes[0x22] = pCompressionUnit;
        // The allocated size is the data size rounded up to whole clusters of 4096 bytes: 1
        // becomes 4096, 8192 stays.
        PutLittleEndian(span, 0x28, (pDataSize + 4095) / 4096 * 4096);
        PutLittleEndian(span, 0x30, pDataSize);
        PutLittleEndian(span, 0x38, pDataSize);
        if (pCompressionUnit)
            PutLittleEndian(span, 0x40, pCompressedSize);
        std::memcpy(bytes.data() + nameAt, pName.data(), pName.size() * 2);
        std::memcpy(bytes.data() + runsAt, pRuns.data(), pRuns.size());
        fAttributes.insert(fAttributes.end(), bytes.begin(), bytes.end());
        return *this;
    }
    TRecordBuilder& BaseRecord(uint64_t pReference)
    {
        // A base reference other than zero is what makes the record an extension record.
        fBase = pReference;
        return *this;
    }
    /// The record with its update sequence applied as on disk (the last word of each 512 bytes saved in the array).
    std::vector<uint8_t> Build() const
    {
        std::vector<uint8_t> record(fSize);
        // Counts the header, the update sequence array, up to 8 bytes of alignment, and 8 for the
        // end marker. A record of 1024 bytes thus has room for 954 bytes of attributes.
        if (0x30 + (fSize / 512 + 1) * 2 + 8 + fAttributes.size() + 8 > fSize)
            throw std::length_error("the attributes do not fit the record");
        auto span = std::span(record);
        std::memcpy(record.data(), "FILE", 4);
        const uint16_t usaCount = static_cast<uint16_t>(fSize / 512 + 1);
        // For 1024 bytes the array has 3 words and ends at 0x36, so the attributes start at 0x38.
        const uint16_t attributesAt = static_cast<uint16_t>((0x30 + usaCount * 2 + 7) / 8 * 8);
        PutLittleEndian(span, 0x04, uint16_t{0x30});
        PutLittleEndian(span, 0x06, usaCount);
        PutLittleEndian(span, 0x10, uint16_t{1});
        PutLittleEndian(span, 0x14, attributesAt);
        PutLittleEndian(span, 0x16, fFlags);
        PutLittleEndian(span, 0x18, static_cast<uint32_t>(attributesAt + fAttributes.size() + 8));
        PutLittleEndian(span, 0x1C, fSize);
        PutLittleEndian(span, 0x20, fBase);
        std::memcpy(record.data() + attributesAt, fAttributes.data(), fAttributes.size());
        PutLittleEndian(span, attributesAt + fAttributes.size(), uint32_t{0xFFFFFFFF});
        const uint16_t check = 0x0042;
        PutLittleEndian(span, 0x30, check);
        // Must come after all other writes, because the replaced words may lie inside an
        // attribute. Each word is saved before the check value overwrites it: for i = 1, bytes 510
        // and 511 go to 0x32.
        for (size_t i = 1; i < usaCount; ++i) {
            std::memcpy(record.data() + 0x30 + 2 * i, record.data() + i * 512 - 2, 2);
            PutLittleEndian(span, i * 512 - 2, check);
        }
        return record;
    }

private:
    TRecordBuilder& Resident(uint32_t pType, std::u16string_view pName, const std::vector<uint8_t>& pValue)
    {
        const size_t nameAt = 0x18;
        // The value starts at the next multiple of 8 after the name: the four units of "Zone" end
        // at 32, so it starts at 32; without a name it starts at 0x18.
        const size_t valueAt = (nameAt + pName.size() * 2 + 7) / 8 * 8;
        std::vector<uint8_t> bytes((valueAt + pValue.size() + 7) / 8 * 8);
        auto span = std::span(bytes);
        PutLittleEndian(span, 0x00, pType);
        PutLittleEndian(span, 0x04, static_cast<uint32_t>(bytes.size()));
        bytes[0x09] = static_cast<uint8_t>(pName.size());
        PutLittleEndian(span, 0x0A, static_cast<uint16_t>(nameAt));
        PutLittleEndian(span, 0x10, static_cast<uint32_t>(pValue.size()));
        PutLittleEndian(span, 0x14, static_cast<uint16_t>(valueAt));
        std::memcpy(bytes.data() + nameAt, pName.data(), pName.size() * 2);
        std::memcpy(bytes.data() + valueAt, pValue.data(), pValue.size());
        fAttributes.insert(fAttributes.end(), bytes.begin(), bytes.end());
        return *this;
    }

    uint32_t fSize;
    uint16_t fFlags;
    uint64_t fBase = 0;
    // The attributes laid end to end, each padded to a multiple of 8 bytes.
    std::vector<uint8_t> fAttributes;
};

} // namespace zub::test
