/*
 * Writes a whole document as one JSON string in a single pass, appending each section to the same
 * buffer with its brackets and commas placed by hand. Lists put a comma before every element but
 * the first by index; the keyed sections, which have no index, share one flag for that.
 */
#include "dravo/dravo-studio/doc/doc_json.h"

#include "dravo/dravo-studio/doc/data_json.h"
#include "lib/json/writer.h"

namespace dravo::studio {

std::string doc_to_json(const StudioDoc& doc) {
    std::string out = "{\"name\":";
    json::write_string(out, doc.name);
    out += ",\"entities\":[";
    for (std::size_t i = 0; i < doc.entities.size(); ++i) {
        if (i > 0) out += ',';
        write_entity_dto(out, *doc.entities[i]);
    }
    out += "],\"blocks\":[";
    for (std::size_t i = 0; i < doc.blocks.size(); ++i) {
        if (i > 0) out += ',';
        write_pin_dto(out, doc.blocks[i]);
    }
    out += "],\"scripts\":{";
    bool first = true;
    for (const auto& [key, source] : doc.scripts) {
        if (!first) out += ',';
        first = false;
        json::write_string(out, key);
        out += ':';
        json::write_string(out, source);
    }
    out += "},\"tables\":{";
    // Reset for each keyed section; left false, the first table would get a leading comma and
    // break the JSON.
    first = true;
    for (const auto& [name, rows] : doc.tables) {
        if (!first) out += ',';
        first = false;
        json::write_string(out, name);
        out += ":[";
        // A table without rows still appears, as `"name":[]`.
        for (std::size_t i = 0; i < rows->size(); ++i) {
            if (i > 0) out += ',';
            write_data(out, (*rows)[i]);
        }
        out += ']';
    }
    out += "},\"maps\":{";
    first = true;
    for (const auto& [id, map] : doc.maps) {
        if (!first) out += ',';
        first = false;
        json::write_string(out, id);
        out += ':';
        write_data(out, *map);
    }
    out += "}}";
    return out;
}

}  // namespace dravo::studio
