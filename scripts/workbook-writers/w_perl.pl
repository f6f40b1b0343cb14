# Writes the school's workbook of cells.tsv (see make-workbook-fixtures) with Spreadsheet::WriteExcel.
use strict;
use warnings;
use utf8;
use Spreadsheet::WriteExcel;

my ($cells, $out) = @ARGV;
my $book = Spreadsheet::WriteExcel->new($out) or die "cannot write $out";
my ($sheet, %formats);
my $format = sub {
    my $code = shift;
    $formats{$code} //= $book->add_format(num_format => $code);
    return $formats{$code};
};
open my $in, "<:encoding(UTF-8)", $cells or die;
while (my $line = <$in>) {
    chomp $line;
    my @f = split /\t/, $line, -1;
    if ($f[0] eq "sheet") { $sheet = $book->add_worksheet($f[1]); next; }
    my ($kind, $r, $c) = @f;
    if ($kind eq "s") { $sheet->write_string($r, $c, $f[3]); }
    elsif ($kind eq "n") { $sheet->write_number($r, $c, $f[3]); }
    elsif ($kind eq "f") { $sheet->write_formula($r, $c, "=$f[3]", defined $f[5] ? $format->($f[5]) : undef, $f[4]); }
    elsif ($kind eq "d") { $sheet->write_number($r, $c, $f[3], $format->($f[4])); }
    elsif ($kind eq "h") { $sheet->set_row($r, $f[3]); }
    elsif ($kind eq "m") { $sheet->merge_range($r, $c, $f[3], $f[4], "", $format->("General")); }
    elsif ($kind eq "c") { $sheet->write_comment($r, $c, $f[3]); }
}
$book->close();
