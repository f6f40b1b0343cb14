// Writes the school's workbook of cells.tsv (see make-workbook-fixtures) with Apache POI.
import org.apache.poi.hssf.usermodel.*;
import org.apache.poi.ss.usermodel.*;
import org.apache.poi.ss.util.CellRangeAddress;
import java.io.*;
import java.nio.file.*;
import java.util.*;

public class WPoi {
    public static void main(String[] args) throws Exception {
        HSSFWorkbook book = new HSSFWorkbook();
        HSSFSheet sheet = null;
        HSSFPatriarch drawing = null;
        Map<String, CellStyle> styles = new HashMap<>();
        for (String line : Files.readAllLines(Paths.get(args[0]))) {
            String[] f = line.split("\t", -1);
            if (f[0].equals("sheet")) {
                sheet = book.createSheet(f[1]);
                drawing = null;
                continue;
            }
            int r = Integer.parseInt(f[1]);
            int c = Integer.parseInt(f[2]);
            HSSFRow row = sheet.getRow(r) != null ? sheet.getRow(r) : sheet.createRow(r);
            switch (f[0]) {
            case "s": row.createCell(c).setCellValue(f[3]); break;
            case "n": row.createCell(c).setCellValue(Double.parseDouble(f[3])); break;
            case "f": {
                HSSFCell cell = row.createCell(c);
                cell.setCellFormula(f[3]);
                if (f.length > 5) cell.setCellStyle(style(book, styles, f[5]));
                break;
            }
            case "d": {
                HSSFCell cell = row.createCell(c);
                cell.setCellValue(Double.parseDouble(f[3]));
                cell.setCellStyle(style(book, styles, f[4]));
                break;
            }
            case "h": row.setHeightInPoints(Float.parseFloat(f[3])); break;
            case "m": sheet.addMergedRegion(new CellRangeAddress(r, Integer.parseInt(f[3]), c, Integer.parseInt(f[4]))); break;
            case "c": {
                if (drawing == null) drawing = sheet.createDrawingPatriarch();
                HSSFComment note = drawing.createCellComment(new HSSFClientAnchor(0, 0, 0, 0, (short) (c + 1), r, (short) (c + 3), r + 3));
                note.setString(new HSSFRichTextString(f[3]));
                HSSFCell cell = row.getCell(c) != null ? row.getCell(c) : row.createCell(c);
                cell.setCellComment(note);
                break;
            }
            }
        }
        // Formulas keep the value they give, as a spreadsheet program saves them.
        HSSFFormulaEvaluator.evaluateAllFormulaCells(book);
        try (OutputStream out = new FileOutputStream(args[1])) {
            book.write(out);
        }
    }

    static CellStyle style(HSSFWorkbook book, Map<String, CellStyle> styles, String format) {
        return styles.computeIfAbsent(format, k -> {
            CellStyle s = book.createCellStyle();
            s.setDataFormat(book.createDataFormat().getFormat(k));
            return s;
        });
    }
}
