#pragma once

// The figures the benchmarks that time whole processes report over their rounds.

#include <algorithm>
#include <vector>

namespace oskel::bench {

// The median of the values (the mean of the middle two for an even count); 0 for none.
inline double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace oskel::bench
