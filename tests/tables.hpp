#pragma once

#include "case_name.hpp"

#include <ostream>
#include <string>
#include <vector>

// Tables through `mage-power --csv`: what goes in on standard input, every byte that must
// come out on standard output and standard error, and the exit status. The program, the
// Windows build and the table reader itself are held to the same cases.
struct table_case {
    std::string name;
    std::string input;
    std::string output;
    std::string errors; // the reports, each on a line of its own
    int exit_status = 0;
};

inline void PrintTo(const table_case& table, std::ostream* out)
{
    *out << table.name;
}

namespace tables {

inline const std::string header = "name,net power,forts,allies,barriers,acres,spell level";
inline const std::string results_header = header + ",base power,army power";

inline std::vector<table_case> cases()
{
    return {
        {"header_and_rows",
         header + "\nYsolde,250000,3,2,4,60,5\nBrann,0,1,0,0,0,0\n",
         results_header + "\nYsolde,250000,3,2,4,60,5,158920,91080\nBrann,0,1,0,0,0,0,19360,-19360\n", "", 0},
        // Columns found by name in any order, named in any case and spacing; the note and
        // the name pass through.
        {"header_in_another_order_with_other_columns",
         "Spell_Level,note,ACRES,Barrier,ally,Forts,Mage NetPower,Name\n1,\"tall, grey\",1,1,1,1,100000,Ann\n",
         "Spell_Level,note,ACRES,Barrier,ally,Forts,Mage NetPower,Name,base power,army power\n"
         "1,\"tall, grey\",1,1,1,1,100000,Ann,35320,64680\n", "", 0},
        {"no_header_six_numbers_first",
         "100000,1,1,1,1,1,extra,cells\n",
         "100000,1,1,1,1,1,extra,cells,35320,64680\n", "", 0},
        // A tab in the first line makes the tab the separator: a comma is then text, and a
        // number written with one is read in part.
        {"tabs_and_a_number_read_in_part",
         "name\tnet power\tforts\tallies\tbarriers\tacres\tspell level\nCara\t1,000\t0\t0\t0\t0\t0\n",
         "name\tnet power\tforts\tallies\tbarriers\tacres\tspell level\tbase power\tarmy power\n"
         "Cara\t1,000\t0\t0\t0\t0\t0\t0\t1\n",
         "line 2, net power: \"1,000\" read as 1\n", 0},
        // The output's lines end as the first line does; a byte order mark stays in front.
        {"crlf_and_a_byte_order_mark",
         "\xEF\xBB\xBF" + header + "\r\nDai,5,0,0,0,0,0\nEve,6,0,0,0,0,0\r\n",
         "\xEF\xBB\xBF" + results_header + "\r\nDai,5,0,0,0,0,0,0,5\r\nEve,6,0,0,0,0,0,0,6\r\n", "", 0},
        // Separators, quotes and line breaks inside quotes; a quoted number is a number;
        // lines are counted as the input has them.
        {"quoted_cells",
         header + "\n\"Fen, the \"\"Bold\"\"\",\" 7\",0,0,0,0,0\n\"Gil\nof two lines\",8,0,0,0,0,x\n",
         results_header + "\n\"Fen, the \"\"Bold\"\"\",\" 7\",0,0,0,0,0,0,7\n\"Gil\nof two lines\",8,0,0,0,0,x,,\n",
         "line 3, spell level: \"x\" holds no number\n", 1},
        // A row that cannot be computed keeps its place with empty results; blank lines
        // pass through; the last line needs no line end.
        {"rows_that_cannot_be_computed",
         "\n" + header + "\nHal,,1,1,1,1,1\n\nIda,abc,1\nJo,5k,1,1,1,1,-1",
         "\n" + results_header + "\nHal,,1,1,1,1,1,,\n\nIda,abc,1,,\nJo,5k,1,1,1,1,-1,33320,-33315\n",
         "line 3, net power: \"\" holds no number\n"
         "line 5, net power: \"abc\" holds no number; allies: missing; barriers: missing; acres: missing; spell level: missing\n"
         "line 6, net power: \"5k\" read as 5\n",
         1},
        // Entries read as typed at a prompt: white space, one sign, and 32 bits that wrap.
        {"entries_read_as_at_a_prompt",
         "2147483647,0,0,0,0,0\n2147483648,0,0,0,0,0\n-2147483648,0,0,0,0,1\n4294967297,0,0,0,0,0\n"
         " + 5 ,-1,0,0,0,0\n",
         "2147483647,0,0,0,0,0,0,2147483647\n2147483648,0,0,0,0,0,0,-2147483648\n"
         "-2147483648,0,0,0,0,1,1000,2147482648\n4294967297,0,0,0,0,0,0,1\n"
         " + 5 ,-1,0,0,0,0,-19360,19365\n", "", 0},
        {"a_quote_still_open_at_the_end",
         header + "\nKai,1,1,1,1,1,1\n\"Lin,2,2",
         results_header + "\nKai,1,1,1,1,1,1,35320,-35319\n\"Lin,2,2,,\n",
         "line 3: a quoted cell is still open at the end of the input\n", 1},
        {"a_header_that_lacks_columns",
         "name,net power,forts,allies\nMo,1,1,1\n", "",
         "line 1: the header has no column for barriers, acres, spell level\n", 2},
        {"a_header_that_names_a_column_twice",
         header + ",Forts\nNia,1,1,1,1,1,1,1\n", "",
         "line 1: the header has more than one column for forts\n", 2},
        {"nothing", "", "", "", 0},
    };
}

} // namespace tables
