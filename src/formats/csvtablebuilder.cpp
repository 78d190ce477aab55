/*
 * Fills a CsvTable directly: field texts go into one string, each end stored with its quoted flag,
 * and each record closes with its line and the next record's first field.
 */
#include "csvreader.h"

#include <stdexcept>

CsvTableBuilder::CsvTableBuilder()
{
    m_table.m_firsts.push_back(0);
}

void CsvTableBuilder::addField(QStringView text, bool quoted)
{
    m_table.m_text += text;
    // An end past kOffset would reach the quoted flag's bit.
    if (m_table.m_text.size() > qsizetype(CsvTable::kOffset))
        throw std::length_error("table text too large");
    m_table.m_ends.push_back(quint32(m_table.m_text.size()) | (quoted ? CsvTable::kQuoted : 0));
}

void CsvTableBuilder::endRecord(int line)
{
    m_table.m_lines.push_back(line);
    m_table.m_firsts.push_back(quint32(m_table.m_ends.size()));
}

CsvTable CsvTableBuilder::take()
{
    return std::move(m_table);
}
