{ Pellion 1.0 - string routines }
unit PelStr;

{$I PELCFG.INC}

interface

function Trim(const S: string): string;
function PadRight(const S: string; Width: Byte): string;
function UpperStr(const S: string): string;
function WordCount(const S: string): Byte;
function NthWord(const S: string; N: Byte): string;

implementation

function Trim(const S: string): string;
var
  First, Last: Byte;
begin
  First := 1;
  Last := Length(S);
  while (First <= Last) and (S[First] = ' ') do Inc(First);
  while (Last >= First) and (S[Last] = ' ') do Dec(Last);
  Trim := Copy(S, First, Last - First + 1);
end;

function PadRight(const S: string; Width: Byte): string;
var
  R: string;
begin
  R := S;
  while Length(R) < Width do R := R + ' ';
  PadRight := R;
end;

function UpperStr(const S: string): string;
var
  I: Byte;
  R: string;
begin
  R := S;
  for I := 1 to Length(R) do R[I] := UpCase(R[I]);
  UpperStr := R;
end;

function WordCount(const S: string): Byte;
var
  I, N: Byte;
begin
  N := 0;
  for I := 1 to Length(S) do
    if (S[I] <> ' ') and ((I = 1) or (S[I - 1] = ' ')) then Inc(N);
  WordCount := N;
end;

function NthWord(const S: string; N: Byte): string;
var
  I, Count, Start: Byte;
begin
  NthWord := '';
  Count := 0;
  I := 1;
  while I <= Length(S) do
  begin
    while (I <= Length(S)) and (S[I] = ' ') do Inc(I);
    Start := I;
    while (I <= Length(S)) and (S[I] <> ' ') do Inc(I);
    if I > Start then
    begin
      Inc(Count);
      if Count = N then
      begin
        NthWord := Copy(S, Start, I - Start);
        Exit;
      end;
    end;
  end;
end;

end.
