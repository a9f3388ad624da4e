/*
 * Defines the base of the stream filters; its virtual destructor lets owners delete them through
 * Decoder pointers.
 */
#include "pdf-merger/Decoder.h"

namespace merge_lib {

Decoder::Decoder() = default;
Decoder::~Decoder() = default;

} // namespace merge_lib
