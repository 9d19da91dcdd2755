#pragma once
// The options of one report definition: its title and description, the
// switches that keep the parts of an outline ("yes"/"no", read with
// func.str_to_boolean), and the script content and filter expressions.
#include <string>

namespace vx {

struct st_user_report {
    std::string title;
    std::string description;
    std::string controllist;
    std::string structure;
    std::string declaration;
    std::string scriptlist;
    std::string scriptdetails;
    std::string scriptlineno;
    std::string scriptcontent;
    std::string scriptfilter;
};

} // namespace vx
