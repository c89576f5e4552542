#pragma once

#include "case_name.hpp"

#include <ostream>
#include <string>
#include <string_view>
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
    bool thousands = false; // run with --thousands
};

inline void PrintTo(const table_case& table, std::ostream* out)
{
    *out << table.name;
}

namespace tables {

inline const std::string header = "name,net power,forts,allies,barriers,acres,spell level";
inline const std::string results_header = header + ",base power,army power";

// The second line of every refused header.
inline const std::string header_words =
    "a header names its columns, in any case and spacing: name (or player, mage), net power (or mage net "
    "power, game power, power, net), forts, allies (or ally), barriers (or barrier), acres (or land), spell "
    "level (or spell, spell lvl, level, lvl), kept\n";

// `text`, ASCII, in UTF-16 with its byte order mark, little- or big-endian.
inline std::string utf16(std::string_view text, bool little_endian)
{
    std::string units = little_endian ? "\xFF\xFE" : "\xFE\xFF";
    for (const char c : text) {
        units += little_endian ? std::string{c, '\0'} : std::string{'\0', c};
    }
    return units;
}

// The program's arguments for a case.
inline std::vector<std::string> arguments(const table_case& table)
{
    return table.thousands ? std::vector<std::string>{"--csv", "--thousands"} : std::vector<std::string>{"--csv"};
}
inline std::vector<std::string> command(const std::string& program, const table_case& table)
{
    std::vector<std::string> words{program};
    const std::vector<std::string> rest = arguments(table);
    words.insert(words.end(), rest.begin(), rest.end());
    return words;
}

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
        // When the page's list kept each row: passed through, with no other word.
        {"a_kept_column_passes_through",
         header + ",kept\nYsolde,250000,3,2,4,60,5,2026-12-01T10:00:00.000Z\nYsolde,1,1,1,1,1,1,x\n",
         results_header.substr(0, header.size()) + ",kept,base power,army power\n"
         "Ysolde,250000,3,2,4,60,5,2026-12-01T10:00:00.000Z,158920,91080\nYsolde,1,1,1,1,1,1,x,35320,-35319\n", "", 0},
        {"no_header_six_numbers_first",
         "100000,1,1,1,1,1,extra,cells\n",
         "100000,1,1,1,1,1,extra,cells,35320,64680\n", "", 0},
        // Rows copied from a spreadsheet without their header, a name first: the first row's
        // first cell holds no number and its next six do, so each row is a name and six
        // entries. An empty name is a name; cells after the six pass through.
        {"no_header_a_name_and_six_entries",
         "Ysolde,250000,3,2,4,60,5\n,0,1,0,0,0,0,note\n\"Fen, the Bold\",7,0,0,0,0,0\n",
         "Ysolde,250000,3,2,4,60,5,158920,91080\n,0,1,0,0,0,0,note,19360,-19360\n\"Fen, the Bold\",7,0,0,0,0,0,0,7\n",
         "", 0},
        // A cell that holds a number, though only in part, is no name: the row is six
        // entries, the net power read from "3rd Legion" and the spell level's cell after them.
        {"no_header_a_first_cell_that_starts_with_digits_is_an_entry",
         "3rd Legion,1,0,0,0,0,9\n",
         "3rd Legion,1,0,0,0,0,9,19360,-19357\n",
         "line 1, net power: \"3rd Legion\" read as 3\n", 1},
        // The first row decides for the whole table: a row of the other shape is read the
        // first one's way, and reported.
        {"no_header_names_first_then_a_row_of_six_numbers",
         "Ysolde,250000,3,2,4,60,5\n100000,1,1,1,1,1\n",
         "Ysolde,250000,3,2,4,60,5,158920,91080\n100000,1,1,1,1,1,,\n",
         "line 2, spell level: missing\n", 1},
        {"no_header_six_numbers_first_then_a_named_row",
         "100000,1,1,1,1,1\nYsolde,250000,3,2,4,60,5\n",
         "100000,1,1,1,1,1,35320,64680\nYsolde,250000,3,2,4,60,5,,\n",
         "line 2, net power: \"Ysolde\" holds no number\n", 1},
        // Pasted from a spreadsheet that shows numbers in groups: a tab-separated named row
        // whose net power is read in part, or whole with --thousands.
        {"no_header_a_name_and_a_number_in_groups",
         "Ysolde\t17,326,792\t3\t2\t4\t60\t5\n",
         "Ysolde\t17,326,792\t3\t2\t4\t60\t5\t158920\t-158903\n",
         "line 1, net power: \"17,326,792\" read as 17, or as 17326792 with --thousands\n", 1},
        {"no_header_a_name_and_a_number_in_groups_with_thousands",
         "Ysolde\t17,326,792\t3\t2\t4\t60\t5\n",
         "Ysolde\t17,326,792\t3\t2\t4\t60\t5\t158920\t17167872\n", "", 0, true},
        // A tab in the first line makes the tab the separator: a comma is then text, and a
        // number written with one is read in part, which the exit status tells.
        {"tabs_and_a_number_read_in_part",
         "name\tnet power\tforts\tallies\tbarriers\tacres\tspell level\nCara\t1,000\t0\t0\t0\t0\t0\n",
         "name\tnet power\tforts\tallies\tbarriers\tacres\tspell level\tbase power\tarmy power\n"
         "Cara\t1,000\t0\t0\t0\t0\t0\t0\t1\n",
         "line 2, net power: \"1,000\" read as 1, or as 1000 with --thousands\n", 1},
        // As a spreadsheet saves a table where the comma is the decimal mark: semicolons,
        // and the output keeps them.
        {"semicolons",
         "name;net power;forts;allies;barriers;acres;spell level\r\nYsolde;250000;3;2;4;60;5\r\n\"Fen; the Bold\";7;0;0;0;0;0\r\n",
         "name;net power;forts;allies;barriers;acres;spell level;base power;army power\r\n"
         "Ysolde;250000;3;2;4;60;5;158920;91080\r\n\"Fen; the Bold\";7;0;0;0;0;0;0;7\r\n", "", 0},
        // A comma in the first line wins over a semicolon: "a;b" is one cell, a name.
        {"a_comma_before_a_semicolon",
         "a;b,100000,1,1,1,1,1\n", "a;b,100000,1,1,1,1,1,35320,64680\n", "", 0},
        // Blank lines before the first row do not end the search for a tab; the first
        // line end met sets the output's.
        {"blank_lines_then_a_tab",
         "\r\n\nname\tnet power\tforts\tallies\tbarriers\tacres\tspell level\nAnn\t9,1\t0\t0\t0\t0\t0\n",
         "\r\n\r\nname\tnet power\tforts\tallies\tbarriers\tacres\tspell level\tbase power\tarmy power\r\n"
         "Ann\t9,1\t0\t0\t0\t0\t0\t0\t9\r\n",
         "line 4, net power: \"9,1\" read as 9\n", 1},
        // Numbers as spreadsheets show them, in groups of three: read in part, with what
        // --thousands makes of them, or read whole with it.
        {"numbers_in_groups_read_in_part",
         header + "\nA,\"1,234,567\",0,0,0,0,0\nB,1.234.567,0,0,0,0,0\nC,\"-1 234\",0,0,0,0,0\n"
                  "D,1\xC2\xA0" "234,0,0,0,0,0\nE,\"1,234.567\",0,0,0,0,0\nF,\"12,34\",0,0,0,0,0\n",
         results_header + "\nA,\"1,234,567\",0,0,0,0,0,0,1\nB,1.234.567,0,0,0,0,0,0,1\nC,\"-1 234\",0,0,0,0,0,0,-1\n"
                          "D,1\xC2\xA0" "234,0,0,0,0,0,0,1\nE,\"1,234.567\",0,0,0,0,0,0,1\nF,\"12,34\",0,0,0,0,0,0,12\n",
         "line 2, net power: \"1,234,567\" read as 1, or as 1234567 with --thousands\n"
         "line 3, net power: \"1.234.567\" read as 1, or as 1234567 with --thousands\n"
         "line 4, net power: \"-1 234\" read as -1, or as -1234 with --thousands\n"
         "line 5, net power: \"1\xC2\xA0" "234\" read as 1, or as 1234 with --thousands\n"
         "line 6, net power: \"1,234.567\" read as 1\n"
         "line 7, net power: \"12,34\" read as 12\n",
         1},
        {"numbers_in_groups_with_thousands",
         header + "\nA,\"1,234,567\",0,0,0,0,0\nB,1.234.567,0,0,0,0,0\nC,\" - 1 234 \",0,0,0,0,0\n"
                  "D,4\xE2\x80\xAF" "294\xE2\x80\xAF" "967\xE2\x80\xAF" "297,0,0,0,0,0\nE,\"1,234.567\",0,0,0,0,0\nF,5k,0,0,0,0,0\n",
         results_header + "\nA,\"1,234,567\",0,0,0,0,0,0,1234567\nB,1.234.567,0,0,0,0,0,0,1234567\n"
                          "C,\" - 1 234 \",0,0,0,0,0,0,-1234\n"
                          "D,4\xE2\x80\xAF" "294\xE2\x80\xAF" "967\xE2\x80\xAF" "297,0,0,0,0,0,0,1\n"
                          "E,\"1,234.567\",0,0,0,0,0,0,1\nF,5k,0,0,0,0,0,0,5\n",
         "line 6, net power: \"1,234.567\" read as 1\nline 7, net power: \"5k\" read as 5\n", 1, true},
        // The words players use, where no plain name claims the column: here `Player`
        // and `Level` name the name and the spell level, but `power` passes through
        // beside `net power`.
        {"everyday_words_in_a_header",
         "Player,Power,Forts,Allies,Barriers,Land,Spell Lvl\nYsolde,250000,3,2,4,60,5\n",
         "Player,Power,Forts,Allies,Barriers,Land,Spell Lvl,base power,army power\nYsolde,250000,3,2,4,60,5,158920,91080\n",
         "", 0},
        {"everyday_words_beside_plain_ones",
         "power,Mage,net,Net Power,forts,allies,barriers,acres,level\n1,Ann,2,100000,1,1,1,1,1\n",
         "power,Mage,net,Net Power,forts,allies,barriers,acres,level,base power,army power\n"
         "1,Ann,2,100000,1,1,1,1,1,35320,64680\n", "", 0},
        {"two_everyday_words_for_one_column",
         "Player,Power,Net,Forts,Allies,Barriers,Land,Level\n", "",
         "line 1: the header has more than one column for net power\n" + header_words, 2},
        {"an_everyday_word_in_a_row_of_numbers_is_data",
         "100000,1,1,1,1,1,Mage\n",
         "100000,1,1,1,1,1,Mage,35320,64680\n", "", 0},
        // So is a mage named with an everyday word, before six numbers: a name, not a header.
        {"an_everyday_word_as_a_name_is_data",
         "Mage,250000,3,2,4,60,5\nPower,1,0,0,0,0,0\n",
         "Mage,250000,3,2,4,60,5,158920,91080\nPower,1,0,0,0,0,0,0,1\n", "", 0},
        // Rows of empty cells, as spreadsheets write empty rows, pass through as blank
        // lines do.
        {"rows_of_empty_cells",
         ",,,,,,\n" + header + "\n,,,,,,\nAnn,1,1,1,1,1,1\n\"\",\"\"\n,,",
         ",,,,,,\n" + results_header + "\n,,,,,,\nAnn,1,1,1,1,1,1,35320,-35319\n\"\",\"\"\n,,\n", "", 0},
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
         "line 1: the header has no column for barriers, acres, spell level\n" + header_words, 2},
        {"a_header_that_names_a_column_twice",
         header + ",Forts\nNia,1,1,1,1,1,1,1\n", "",
         "line 1: the header has more than one column for forts\n" + header_words, 2},
        // A spreadsheet's "Unicode text": UTF-16 with its mark, tab-separated, CR LF,
        // written back in the same encoding.
        {"utf16_little_endian",
         utf16("name\tnet power\tforts\tallies\tbarriers\tacres\tspell level\r\nYsolde\t250000\t3\t2\t4\t60\t5\r\nBo\tx\t0\t0\t0\t0\t0\r\n", true),
         utf16("name\tnet power\tforts\tallies\tbarriers\tacres\tspell level\tbase power\tarmy power\r\n"
               "Ysolde\t250000\t3\t2\t4\t60\t5\t158920\t91080\r\nBo\tx\t0\t0\t0\t0\t0\t\t\r\n", true),
         "line 3, net power: \"x\" holds no number\n", 1},
        {"utf16_big_endian",
         utf16("100000,1,1,1,1,1\n", false), utf16("100000,1,1,1,1,1,35320,64680\n", false), "", 0},
        {"nothing", "", "", "", 0},
    };
}

} // namespace tables
