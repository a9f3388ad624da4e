/*
 * Expands LZW data by rebuilding the encoder's table while reading. nextCode cuts codes of the
 * current width from the input, and decode turns each into a byte sequence and adds an entry made
 * of the previous sequence plus the first byte of the new one. Code 256 restarts the table at
 * 9-bit codes, code 257 ends the data. initialize supplies the early change setting and an
 * optional predictor, which gets the output last.
 */
#include "pdf-merger/LZWDecode.h"

#include "pdf-merger/FilterPredictor.h"
#include "pdf-merger/Object.h"

#include <iostream>
#include <vector>

namespace merge_lib {

namespace {
const int tableSize = 4097;

// One sequence as a linked list: its last byte, and the code for everything before it. length
// tells decode where in its buffer to start filling backwards.
struct TableEntry
{
    int length = 0;
    int head = 0;
    unsigned char tail = 0;
};
} // namespace

LZWDecode::LZWDecode() = default;
LZWDecode::~LZWDecode() = default;

bool LZWDecode::encode(std::string &)
{
    return true;
}

void LZWDecode::initialize(Object *object)
{
    m_predictor.reset();
    m_earlyChange = 1;
    std::string header;
    object->headerText(header);
    if (header.find("/DecodeParms") != std::string::npos) {
        m_predictor = std::make_unique<FilterPredictor>();
        m_predictor->initialize(object);
        m_earlyChange = m_predictor->earlyChangeValue();
    }
    m_bitBuffer = 0;
    m_bitCount = 0;
    resetTable();
}

void LZWDecode::resetTable()
{
    m_nextCode = 258;
    m_codeLength = 9;
    m_firstCode = true;
    m_sequenceLength = 0;
}

int LZWDecode::nextCode()
{
    // Fewer than 12 bits remain whenever a byte is added, so at most 19 of the 32 are in use.
    // Bytes 0x80 0x0B give the 9-bit code 256 and leave 7 bits.
    while (m_bitCount < m_codeLength) {
        if (m_inputPosition >= std::int64_t(m_input.size()))
            return -1;
        m_bitBuffer = (m_bitBuffer << 8) | (unsigned char)m_input[std::size_t(m_inputPosition++)];
        m_bitCount += 8;
    }
    const int code = int((m_bitBuffer >> (m_bitCount - m_codeLength)) & ((1u << m_codeLength) - 1));
    m_bitCount -= m_codeLength;
    return code;
}

bool LZWDecode::decode(std::string &bytes)
{
    m_input = bytes;
    m_inputPosition = 0;
    m_bitBuffer = 0;
    m_bitCount = 0;
    resetTable();
    std::vector<TableEntry> table(tableSize);
    std::vector<unsigned char> sequence(tableSize + 1);
    std::string output;
    int previousCode = 0;
    for (;;) {
        const int code = nextCode();
        if (code == -1 || code == 257)
            break;
        if (code == 256) {
            resetTable();
            continue;
        }
        if (m_nextCode >= tableSize) {
            std::cout << "Bad LZW stream - unexpected clearTable\n";
            resetTable();
            continue;
        }
        // Taken before m_sequenceLength changes, as the new entry extends the previous sequence.
        const int newLength = m_sequenceLength + 1;
        if (code < 256) {
            sequence[0] = (unsigned char)code;
            m_sequenceLength = 1;
        } else if (code < m_nextCode) {
            m_sequenceLength = table[std::size_t(code)].length;
            int j = code;
            for (int i = m_sequenceLength - 1; i > 0 && j >= 258; --i) {
                sequence[std::size_t(i)] = table[std::size_t(j)].tail;
                j = table[std::size_t(j)].head;
            }
            sequence[0] = (unsigned char)j;
        } else if (code == m_nextCode && m_sequenceLength < tableSize) {
            // The code names the entry about to be added, so its sequence is the previous one plus
            // that one's first byte: codes 65, 258 give A, then AA.
            sequence[std::size_t(m_sequenceLength)] = sequence[0];
            ++m_sequenceLength;
        } else {
            std::cout << "Bad LZW stream - unexpected code " << code << "\n";
            break;
        }
        if (!m_firstCode) {
            table[std::size_t(m_nextCode)] = {newLength, previousCode, sequence[0]};
            ++m_nextCode;
            // With an early change of 1 the width grows to 10 bits once m_nextCode is 511, with 0
            // once it is 512.
            if (m_nextCode + m_earlyChange == 512)
                m_codeLength = 10;
            else if (m_nextCode + m_earlyChange == 1024)
                m_codeLength = 11;
            else if (m_nextCode + m_earlyChange == 2048)
                m_codeLength = 12;
        }
        previousCode = code;
        m_firstCode = false;
        output.append(sequence.begin(), sequence.begin() + m_sequenceLength);
    }
    m_input.clear();
    bytes = std::move(output);
    return !m_predictor || m_predictor->decode(bytes);
}

} // namespace merge_lib
