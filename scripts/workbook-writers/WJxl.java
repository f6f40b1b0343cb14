// Writes the school's workbook of cells.tsv (see make-workbook-fixtures) with JExcelApi.
import jxl.*;
import jxl.write.*;
import java.io.*;
import java.nio.file.*;
import java.util.*;

public class WJxl {
    public static void main(String[] args) throws Exception {
        WritableWorkbook book = Workbook.createWorkbook(new File(args[1]));
        WritableSheet sheet = null;
        Map<String, WritableCellFormat> formats = new HashMap<>();
        List<String[]> notes = new ArrayList<>();
        int sheets = 0;
        for (String line : Files.readAllLines(Paths.get(args[0]))) {
            String[] f = line.split("\t", -1);
            if (f[0].equals("sheet")) {
                sheet = book.createSheet(f[1], sheets++);
                continue;
            }
            int r = Integer.parseInt(f[1]);
            int c = Integer.parseInt(f[2]);
            switch (f[0]) {
            case "s": sheet.addCell(new Label(c, r, f[3])); break;
            case "n": sheet.addCell(new jxl.write.Number(c, r, Double.parseDouble(f[3]))); break;
            case "f":
                if (f.length > 5) sheet.addCell(new Formula(c, r, f[3], format(formats, f[5])));
                else sheet.addCell(new Formula(c, r, f[3]));
                break;
            case "d": sheet.addCell(new jxl.write.Number(c, r, Double.parseDouble(f[3]), format(formats, f[4]))); break;
            case "h": sheet.setRowView(r, (int) (Float.parseFloat(f[3]) * 20)); break;
            case "m": sheet.mergeCells(c, r, Integer.parseInt(f[4]), Integer.parseInt(f[3])); break;
            case "c": {
                WritableCell cell = sheet.getWritableCell(c, r);
                WritableCellFeatures features = new WritableCellFeatures();
                features.setComment(f[3]);
                cell.setCellFeatures(features);
                break;
            }
            }
        }
        book.write();
        book.close();
    }

    static WritableCellFormat format(Map<String, WritableCellFormat> formats, String code) {
        return formats.computeIfAbsent(code, k -> new WritableCellFormat(new DateFormat(k)));
    }
}
