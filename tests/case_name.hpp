#pragma once

#include <string>

// Names each instance of a test over a table of cases after its case's `name`.
struct case_name {
    template <typename ParamInfo>
    std::string operator()(const ParamInfo& info) const
    {
        return info.param.name;
    }
};
