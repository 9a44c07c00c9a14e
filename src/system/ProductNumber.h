// The product's number in the maker's catalogue, which web requests to the maker carry.
#pragma once

namespace zub {

/// The running program's version-resource internal name as a number, read once; 0 when it is not a number.
/// Callers treat a number below 1 as no product number. Any thread.
int GetProductNumber();
/// Puts pNumber in place of the number read (tests); -1 has it read again.
void SetProductNumber(int pNumber);

} // namespace zub
